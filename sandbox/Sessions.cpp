#include "sandbox/RandomId.h"
#include "sandbox/Service.h"

#include <algorithm>
#include <cstdlib>

namespace vpt::sandbox {

std::string OpenSession(ServiceContext &context, const std::string &nsrsbh)
{
    const std::string id = RandomId();
    const std::string now = std::to_string(context.now);
    context.db.exec("DELETE FROM sessions WHERE last_used_at < ?1", {std::to_string(context.now - context.sessionTtl)});
    context.db.exec("INSERT INTO sessions(session_id, nsrsbh, created_at, last_used_at) VALUES (?1, ?2, ?3, ?3)",
                    {id, nsrsbh, now});
    return id;
}

// Checked before every request, so mostly one indexed read: the last use
// is written at most every minute (a tenth of a short time to live), which
// can end an idle session that much early; expired sessions of others go
// at the next login.
bool SessionValid(ServiceContext &context, const std::string &sessionId)
{
    if (sessionId.empty())
        return false;
    auto rows = context.db.query("SELECT nsrsbh, last_used_at FROM sessions WHERE session_id = ?1", {sessionId});
    if (rows.empty())
        return false;
    const int64_t idle = context.now - std::strtoll(rows.front()["last_used_at"].c_str(), nullptr, 10);
    if (idle > context.sessionTtl) {
        context.db.exec("DELETE FROM sessions WHERE session_id = ?1", {sessionId});
        return false;
    }
    if (idle >= std::min<int64_t>(60, context.sessionTtl / 10))
        context.db.exec("UPDATE sessions SET last_used_at = ?2 WHERE session_id = ?1", {sessionId, std::to_string(context.now)});
    context.sessionTaxpayer = rows.front()["nsrsbh"];
    return true;
}

} // namespace vpt::sandbox
