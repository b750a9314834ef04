// "CG30": the tax calculation. The server computes from the invoice (or the
// customs values), the vehicle and the date, and remembers the result: a
// filing must match the last calculation.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg30(const ServiceRequest &request, ServiceContext &context)
{
    if (!request.document)
        return Answer::Refuse("BADREQUEST", "请求缺少计税报文。");
    // The request's hidden acceptance date (jsrq) is not read: the late fee
    // runs to the sandbox's day, whatever day a client claims.
    const DeclarationInput input = ReadDeclarationInput(*request.document);
    const Calculation calc = Calculate(context, input);
    if (!calc.error.empty())
        return Answer::Refuse("CALC", calc.error);
    const TaxResult &r = calc.result;
    const std::string filer = SessionTaxpayer(context, request);
    context.db.exec(
        "INSERT OR REPLACE INTO calculations(clsbdm, filer, buyer, jsjg, ynse, msjse, ybtse, znj, yjjhj, deadline, jsrq) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
        {input.clsbdh, filer, input.buyer, FormatFen(r.taxablePrice), FormatFen(r.tax), FormatFen(r.relief),
         FormatFen(calc.balance), FormatFen(r.lateFee), FormatFen(calc.total), r.deadline.text(), Today(context).text()});

    const std::string fields[][2] = {
        {"sbjsjg", FormatFen(r.taxablePrice)}, {"jsjg", FormatFen(r.taxablePrice)}, {"ynse", FormatFen(r.tax)},
        {"msjse", FormatFen(r.relief)},        {"sqtsje", FormatFen(calc.alreadyPaid)}, {"ybtse", FormatFen(calc.balance)},
        {"znj", FormatFen(r.lateFee)},         {"yjjhj", FormatFen(calc.total)},     {"xjqxrq", r.deadline.text()},
        {"sl1", kStandardRateName},            {"sbqxrq", r.deadline.text()}};
    TaxMlWriter out;
    out.open("taxML").open("SBClgzsJsResVO");
    // A refund is answered in the long form that carries the whole
    // declaration group; a plain calculation in the short form.
    if (calc.refund)
        out.open("SBCgsClsbdhJkResVO").open("clgzssbywbw").open("body").open("clgzssb").open("clgzssbhzxxForm");
    else
        out.open("SBCgsJsResVO");
    for (const auto &field : fields)
        out.leaf(field[0], field[1]);
    if (calc.refund)
        out.close("clgzssbhzxxForm").close("clgzssb").close("body").close("clgzssbywbw").close("SBCgsClsbdhJkResVO");
    else
        out.close("SBCgsJsResVO");
    out.close("SBClgzsJsResVO").close("taxML");
    return OneFileAnswer("CG30", input.buyer, out.text(), "计税成功。");
}

} // namespace vpt::sandbox
