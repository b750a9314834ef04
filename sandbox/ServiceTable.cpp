#include "sandbox/Service.h"

#include <cstdio>

namespace vpt::sandbox {

const std::vector<ServiceEntry> &ServiceTable()
{
    static const std::vector<ServiceEntry> table = {
        {"login", "服务器登录", HandleLogin},
        {"CG01", "办税大厅信息下载", HandleCg01},
        {"CG02", "作废税票", nullptr},
        {"CG03", "减免备案", nullptr},
        {"CG04", "作废申报", nullptr},
        {"CG05", "申报信息下载", nullptr},
        {"CG06", "车辆购置税申报", nullptr},
        {"CG12", "代理人信息下载", nullptr},
        {"CG14", "车辆信息获取", nullptr},
        {"CG18", "已缴税信息下载", nullptr},
        {"CG19", "缴款凭证打印信息下载", nullptr},
        {"CG28", "身份验证", nullptr},
        {"CG29", "自然人注册", nullptr},
        {"CG30", "计税", nullptr},
        {"CG31", "扣款请求", nullptr},
        {"CG32", "未缴税信息下载", nullptr},
        {"CG33", "完税信息查询", nullptr},
        {"CG34", "完税证明保存", nullptr},
        {"CG35", "完税证明作废", nullptr},
        {"CG36", "扣款请求", nullptr},
        {"CGS.TY06", "经销商信息下载", nullptr},
    };
    return table;
}

Answer Dispatch(const ServiceRequest &request, ServiceContext &context)
{
    const ServiceEntry *entry = nullptr;
    for (const ServiceEntry &candidate : ServiceTable()) {
        if (candidate.code == request.service)
            entry = &candidate;
    }
    if (!entry)
        return Answer::Refuse("UNKNOWN", "未知的服务代码：" + request.service + "。");
    try {
        if (entry->code != "login" && !SessionValid(context, request.param("sessionId")))
            return Answer::Refuse("SESSION", "会话已失效，请重新登录。");
        if (!entry->handler)
            return Answer::Refuse("NOTSERVED", "税务服务沙箱暂不提供" + std::string(entry->purpose) + "服务（"
                                                   + request.service + "）。");
        return entry->handler(request, context);
    } catch (const DbError &error) {
        std::fprintf(stderr, "taxsandbox: %s: %s\n", request.service.c_str(), error.what());
        return Answer::Refuse("ERROR", "税务服务器内部错误，请稍后重试。");
    }
}

} // namespace vpt::sandbox
