// "login": opens a server session for the taxpayer named in the request.
#include "exchange/core/TaxMlNamespace.h"
#include "sandbox/Service.h"
#include "sandbox/domain/TaxMl.h"

namespace vpt::sandbox {
namespace {

// Taxpayer identification numbers and ID numbers: 15 to 20 capital letters
// and digits.
bool PlausibleTaxpayer(const std::string &nsrsbh)
{
    if (nsrsbh.size() < 15 || nsrsbh.size() > 20)
        return false;
    for (char c : nsrsbh) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

} // namespace

Answer HandleLogin(const ServiceRequest &request, ServiceContext &context)
{
    std::string nsrsbh = request.documentText("nsrsbh");
    if (nsrsbh.empty())
        nsrsbh = request.param("nsrsbh");
    if (!PlausibleTaxpayer(nsrsbh))
        return Answer::Refuse("LOGIN", "纳税人识别号无效，登录被拒绝。");
    const std::string sessionId = OpenSession(context, nsrsbh);
    Answer answer;
    answer.message = "登录成功。";
    answer.files.push_back({AnswerFileName("login", nsrsbh),
                            std::string(kXmlDeclaration) + "<taxML xmlns=\"" + kTaxMlNamespace + "\"><sessionId>"
                                + sessionId + "</sessionId><nsrsbh>" + nsrsbh + "</nsrsbh></taxML>"});
    return answer;
}

} // namespace vpt::sandbox
