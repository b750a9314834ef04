#pragma once
// The tax certificate: the tax-payment query (CG33), saving a certificate
// under a chosen number (CG34) and voiding it (CG35).
#include "query/messages/ServiceOutcome.h"
#include "store/records/Wszmxx.h"

#include <QString>
#include <QStringList>

namespace vpt {

QString BuildCg33Request(const QString &clsbdh, const QString &pzzldm = {}, const QString &pzzgdm = {},
                         const QString &pzhm = {});

struct CertificateAnswer {
    bool paid = false;          // reCode neither "0" nor "2"
    bool printMode = false;     // not yet issued: numbers on offer, print enabled
    TWszmxx record;
    QString chosenNumber;       // wspzhm; replaced by the number the user picks
    QString shownNumber;        // edt_Wszmhm: wszmhm of the answer, or the issued number in void mode
    QString cgssbzt;
    QStringList offered;        // wszmhmSelGrid codes, in print mode
};
CertificateAnswer ReadCertificate(const QString &file);

QString BuildCg34Request(const TWszmxx &record, const QString &chosenNumber);
struct CertificateSave {
    bool ok = false;
    QString message;   // "保存成功。" or "保存失败。"
    QString ewtmc;     // the saved certificate's image
};
CertificateSave ReadCertificateSave(const QString &file);

QString BuildCg35Request(const TWszmxx &record, const QString &chosenNumber);
ServiceOutcome ReadCertificateVoid(const QString &file);

} // namespace vpt
