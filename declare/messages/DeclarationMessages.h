#pragma once
// Tax calculation (CG30), exemption record (CG03) and filing (CG06): the
// request bodies built from the declaration window's fields, and the
// readings of their answers.
#include "declare/messages/VehicleMessages.h"

#include <QString>

#include <optional>

namespace vpt {

// The window's fields as the requests carry them: codes of the chosen
// combo entries, dates "YYYY-MM-DD", amounts as typed.
struct DeclarationForm {
    // nsrxxForm
    QString djxh, nsrsbh, nsrmc, nsrsfzjzlDm, zjhm, lxdh, yzbm, dz, hyDm, hymx, djzclxDm;
    // clgzssbxxForm
    QString clsbdh, fdjhm, jdczccchgz, clxlh, clscqymc, cllbDm1, cllxDm, clcp, clxh, cldw, zws, pql, clgzsrlnyzlDm,
        zypz, zdjsjg, cdsx, clgzdsxDm, clgzsjsfsDm, clgzsmjstjDm, xnyqclxDm, ccnssbrq, mstjxsrq, gzrq, nsqx,
        invoiceTotal, hgdzxfszyjksjkshm, hggszyjksjkshm, gswsjg, gsje, xfsse, jwfy, hdjsjg, clgzssblxDm, tdsfyylxDm,
        clgzsbslxDm;
    // fpcjGrid
    QString fpDm, jdcxstyfphm, fpkjrq, jdcxstyfpjg;
    QString sl1;       // the rate's name
    QString jsrq;      // the acceptance date
    QString cdsxmc;    // the origin's name
};

// What the last calculation answered; a filing repeats it.
struct CalculationResult {
    QString sbjsjg, jsjg, ynse, msjse, sqtsje, ybtse, znj, yjjhj, xjqxrq, sl1, sbqxrq;
};

struct FilingAgent {
    QString dlrmc, bsrxm, dlrdz, dlrlxdh;
};

QString BuildCg30Request(const DeclarationForm &form, DeclarationWindow window);
// Nothing when the file cannot be read or holds no result with its tax and
// total (the answer has no result code of its own).
std::optional<CalculationResult> ReadCalculation(const QString &file);

// The exemption record of the last verified buyer and fetched vehicle, with
// the window's remaining fields.
QString BuildCg03Request(const TVerifiedBuyer &buyer, const TFetchedVehicle &vehicle, const DeclarationForm &form);
struct ExemptionRecordResult {
    bool recorded = false;
    QString message;   // empty for an unknown answer
};
ExemptionRecordResult ReadExemptionRecord(const QString &file);

// `sums` is the last calculation as received: its sbqxrq goes out as nsqx
// (form.nsqx, the payment term, is ignored here); `hallCode` the current
// hall's tax office code.
QString BuildCg06Request(const DeclarationForm &form, const CalculationResult &sums, const FilingAgent &agent,
                         const QString &hallCode, DeclarationWindow window);
struct FilingResult {
    bool accepted = false;
    QString message;   // the success text, or the server's FKXX
    QString feedback;  // the server's FKXX as received, also on acceptance
};
FilingResult ReadFiling(const QString &file);

inline constexpr char16_t kFiledText[] = u"申报成功，请打印车购税纳税申报表至选定办税服务厅办理后续业务。";

} // namespace vpt
