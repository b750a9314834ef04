/*
 * Dispatches each request to its service handler and runs that handler's changes as one database
 * transaction. Dispatch finds the code in the static table and checks the session for every code
 * except login. It then reads the request document and calls the handler through RunInTransaction,
 * which commits only an answer whose code is "0". SimulatePayment settles a ticket through the
 * same transaction wrapper without going through the table. In both, an exception is logged to
 * stderr and the caller gets a generic server-error message instead.
 */
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace vpt::sandbox {

const std::vector<ServiceEntry> &ServiceTable()
{
    // Built once, on the first call, and shared by every later call; Dispatch matches the first
    // column against the request's service code.
    static const std::vector<ServiceEntry> table = {
        {"login", "服务器登录", HandleLogin},
        {"CG01", "办税大厅信息下载", HandleCg01},
        {"CG02", "作废税票", HandleCg02},
        {"CG03", "减免备案", HandleCg03},
        {"CG04", "作废申报", HandleCg04},
        {"CG05", "申报信息下载", HandleCg05},
        {"CG06", "车辆购置税申报", HandleCg06},
        {"CG12", "代理人信息下载", HandleCg12},
        {"CG14", "车辆信息获取", HandleCg14},
        {"CG18", "已缴税信息下载", HandleCg18},
        {"CG19", "缴款凭证打印信息下载", HandleCg19},
        {"CG28", "身份验证", HandleCg28},
        {"CG29", "自然人注册", HandleCg29},
        {"CG30", "计税", HandleCg30},
        {"CG31", "扣款请求", HandleCg31},
        {"CG32", "未缴税信息下载", HandleCg32},
        {"CG33", "完税信息查询", HandleCg33},
        {"CG34", "完税证明保存", HandleCg34},
        {"CG35", "完税证明作废", HandleCg35},
        {"CG36", "扣款请求", HandleCg36},
        {"CGS.TY06", "经销商信息下载", HandleTy06},
    };
    return table;
}

namespace {

// A service's changes land together or not at all: a refusal half-way or a
// failed statement leaves the state as it was.
Answer RunInTransaction(ServiceContext &context, const std::function<Answer()> &work)
{
    // In SQLite, IMMEDIATE takes the write lock at the start, so a competing writer is turned away
    // at BEGIN and not half-way through the handler's statements.
    context.db.exec("BEGIN IMMEDIATE");
    try {
        Answer answer = work();
        // Any code other than "0" rolls back, so a handler may write first and refuse later
        // without leaving partial changes.
        context.db.exec(answer.code == "0" ? "COMMIT" : "ROLLBACK");
        return answer;
    } catch (...) {
        // The exception is rethrown after the rollback, so the caller's catch still logs it and
        // builds the error answer.
        context.db.exec("ROLLBACK");
        throw;
    }
}

} // namespace

bool SimulatePayment(ServiceContext &context, const std::string &ticket, std::string &message)
{
    bool paid = false;
    try {
        // `paid` is set inside the transaction so the caller learns the outcome; a false result
        // becomes a refusal, which makes RunInTransaction roll back.
        RunInTransaction(context, [&] {
            paid = SettlePayment(context.db, ticket, Today(context), message);
            return paid ? Answer{} : Answer::Refuse("PAY", message);
        });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "taxsandbox: pay %s: %s\n", ticket.c_str(), error.what());
        message = "税务服务器内部错误，请稍后重试。";
        return false;
    }
    return paid;
}

Answer Dispatch(ServiceRequest &request, ServiceContext &context)
{
    const ServiceEntry *entry = nullptr;
    // The loop does not stop at a match, so with duplicate codes the last entry would win; the
    // codes in the table are distinct.
    for (const ServiceEntry &candidate : ServiceTable()) {
        if (candidate.code == request.service)
            entry = &candidate;
    }
    if (!entry)
        return Answer::Refuse("UNKNOWN", "未知的服务代码：" + request.service + "。");
    try {
        // Login is the only service that runs without a session; SessionValid also stores the
        // session's taxpayer in the context for the handler.
        if (entry->code != "login" && !SessionValid(context, request.param("sessionId")))
            return Answer::Refuse("SESSION", "会话已失效，请重新登录。");
        if (!entry->handler)
            return Answer::Refuse("NOTSERVED", "税务服务沙箱暂不提供" + std::string(entry->purpose) + "服务（"
                                                   + request.service + "）。");
        std::string message;
        if (!ReadRequestDocument(request, message))
            return Answer::Refuse("BADREQUEST", message);
        // The handler runs only after the session and document checks have passed, so a rejected
        // request never opens a transaction.
        return RunInTransaction(context, [&] { return entry->handler(request, context); });
    } catch (const std::exception &error) {
        // A fault in one service must not take the server down with it.
        std::fprintf(stderr, "taxsandbox: %s: %s\n", request.service.c_str(), error.what());
        return Answer::Refuse("ERROR", "税务服务器内部错误，请稍后重试。");
    }
}

} // namespace vpt::sandbox
