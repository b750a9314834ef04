#include "sandbox/RandomId.h"
#include "sandbox/Service.h"

namespace vpt::sandbox {

std::string OpenSession(ServiceContext &context, const std::string &nsrsbh)
{
    const std::string id = RandomId();
    const std::string now = std::to_string(context.now);
    context.db.exec("INSERT INTO sessions(session_id, nsrsbh, created_at, last_used_at) VALUES (?1, ?2, ?3, ?3)",
                    {id, nsrsbh, now});
    return id;
}

bool SessionValid(ServiceContext &context, const std::string &sessionId)
{
    if (sessionId.empty())
        return false;
    const std::string now = std::to_string(context.now);
    const std::string oldest = std::to_string(context.now - context.sessionTtl);
    context.db.exec("DELETE FROM sessions WHERE last_used_at < ?1", {oldest});
    context.db.exec("UPDATE sessions SET last_used_at = ?2 WHERE session_id = ?1", {sessionId, now});
    return !context.db.query("SELECT 1 FROM sessions WHERE session_id = ?1", {sessionId}).empty();
}

} // namespace vpt::sandbox
