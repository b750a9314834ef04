#pragma once
// The style sheet and the console's script, compiled in from assets/ so the
// pages need nothing but the sandbox itself.
namespace vpt::sandbox {

const char *StyleSheet();
const char *ConsoleScript();

} // namespace vpt::sandbox
