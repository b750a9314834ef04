/*
 * A function-local static, built on the first call and shared after that.
 */
#include "app/session/SessionContext.h"

namespace vpt {

SessionContext &session()
{
    static SessionContext context;
    return context;
}

} // namespace vpt
