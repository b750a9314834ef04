#pragma once
// Server calls that do not freeze the program. The task component blocks
// while it talks to the server; run on the user-interface thread it would
// stop every window from painting and the wait window from animating.
#include <functional>

namespace vpt {

// Runs `work` on a thread of its own while the calling thread waits in a
// local event loop: windows repaint, timers run, the wait window animates.
// Meanwhile the user's input (keys, clicks, the wheel, closing a window) is
// dropped, so nothing of a window changes under a running call and no
// second call starts from a double click. Only one `work` runs at a time:
// the task object is used by one thread at a time, and a call started from
// a timer during the wait waits its turn. An exception thrown by `work`
// comes out here. Without an application object, or called off the
// application's thread, `work` runs in place.
void RunOffUiThread(const std::function<void()> &work);

} // namespace vpt
