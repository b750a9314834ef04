/*
 * Reads the identity-verification (CG28) answer, builds the vehicle-lookup (CG14) request from the
 * verified buyer and reads its answer. Each step varies with the declaration window. The readers
 * turn server codes into a result struct whose message is shown to the user. The vehicle reader
 * decides, per window, whether the vehicle may be declared and whether its fields were copied.
 */
#include "declare/messages/VehicleMessages.h"

#include "exchange/taxml/TaxMlText.h"

namespace vpt {

IdentityResult ReadIdentityVerification(const QString &file, DeclarationWindow window)
{
    const Cg28Answer answer = ReadCg28Answer(file);
    IdentityResult result;
    // An unreadable answer leaves the outcome at its default, Refused, with a fixed message.
    if (!answer.loaded) {
        result.message = QStringLiteral("身份验证失败：无法读取税务服务器的应答。");
        return result;
    }
    // Only djzt "1" and "2" stop verification; any other value, an empty one included, counts as
    // verified.
    const bool unknown = answer.djzt == QLatin1String("1");
    const bool unregistered = answer.djzt == QLatin1String("2");
    // For TwoDCode the outcome stays Refused, but the message is the fixed hand-entry text instead
    // of the server's fkms.
    if (window == DeclarationWindow::TwoDCode && (unknown || unregistered)) {
        result.message = QStringLiteral("无法获取该纳税人登记信息，请手工录入纳税人有关信息，打印出二维码申报表后至办税服务厅办理相关申报业务。");
        return result;
    }
    if (unknown || unregistered) {
        // Example: djzt "2" in the NewCar window gives OfferRegistration with fkms as the message.
        result.outcome = unknown ? IdentityResult::Outcome::Refused : IdentityResult::Outcome::OfferRegistration;
        result.message = answer.fkms;
        return result;
    }
    result.outcome = IdentityResult::Outcome::Verified;
    result.buyer = answer.nsrxx;
    return result;
}

QString BuildCg14Request(const TVerifiedBuyer &b, const QString &clsbh, DeclarationWindow window)
{
    const bool withPostcode = window == DeclarationWindow::Exempt || window == DeclarationWindow::Refund;
    // jslx tells the server the window: NewCar 01, Exempt 02, Refund 03, TwoDCode 04.
    const char16_t *jslx = window == DeclarationWindow::NewCar   ? u"01"
        : window == DeclarationWindow::Exempt                     ? u"02"
        : window == DeclarationWindow::Refund                     ? u"03"
                                                                  : u"04";
    QString text = kXmlHeader + QStringLiteral("<taxML><request><jxsnsrsbh></jxsnsrsbh><jxsnsrsbh></jxsnsrsbh>")
        + Tag(QStringLiteral("clsbh"), clsbh.trimmed()) + Tag(QStringLiteral("dzhgzhm"))
        + Tags({QStringLiteral("nsrsbh"), QStringLiteral("djxh"), QStringLiteral("sfzjlx_dm"), QStringLiteral("sfzjhm"),
                QStringLiteral("nsrmc"), QStringLiteral("gj_dm"), QStringLiteral("csrq"), QStringLiteral("xb"),
                QStringLiteral("lxdh")},
               {b.nsrsbh, b.djxh.isEmpty() ? QString(20, u'9') : b.djxh, b.sfzjlx_dm, b.sfzjhm, b.nsrmc, b.gj_dm, b.csrq,
                b.xb, b.lxdh});
    // yzbm sits between lxdh and lxdz only for the Exempt and Refund windows.
    if (withPostcode)
        text += Tag(QStringLiteral("yzbm"), b.yzbm);
    text += Tags({QStringLiteral("lxdz"), QStringLiteral("gjhy"), QStringLiteral("hydm"), QStringLiteral("djzclx"),
                  QStringLiteral("jslx")},
                 {b.lxdz, b.gjhy, b.hydm, b.djzclx, QString::fromUtf16(jslx)});
    return text + QStringLiteral("</request></taxML>");
}

namespace {

TFetchedVehicle ReadVehicle(const ResponseFile &answer)
{
    // Tags are looked up by bare name, not by path, and the values are passed in TFetchedVehicle's
    // member order.
    auto text = [&](const char16_t *name) { return answer.text(QString::fromUtf16(name)); };
    return TFetchedVehicle{text(u"clsbdh"), text(u"fdjhm"),  text(u"jdczccchgz"), text(u"clxlh"), text(u"clscqymc"),
                           text(u"cllbDm1"), text(u"cllxDm"), text(u"clcp"),       text(u"clxh"),  text(u"cldw"),
                           text(u"zws"),     text(u"pql"),    text(u"clgzsrlnyzlDm"), text(u"clgzsrlnyzlMc"),
                           text(u"zypz"),    text(u"zdjsjg"), text(u"cdsx")};
}

} // namespace

VehicleResult ReadVehicleLookup(const QString &file, DeclarationWindow window)
{
    const ResponseFile answer(file);
    VehicleResult result;
    if (!answer.loaded()) {
        result.message = QStringLiteral("获取车辆信息失败：无法读取税务服务器的应答。");
        return result;
    }
    const QString reCode = answer.text(QStringLiteral("SBCgsClsbdhJkResVO/reCode"));
    const QString jmzg = answer.text(QStringLiteral("SBCgsJmxxVO/jmzg"));
    // Copies the vehicle, xjrq and xnyqclxdm and sets vehicleCopied; the Exempt branch calls it
    // before knowing the outcome, so vehicleCopied can be true while ok is false.
    auto copy = [&] {
        result.vehicle = ReadVehicle(answer);
        result.xjrq = answer.text(QStringLiteral("xjrq"));
        result.xnyqclxdm = answer.text(QStringLiteral("xnyqclxdm"));
        result.vehicleCopied = true;
    };
    // Refund needs reCode "0" first, then wszmhmSaved "9"; a failing reCode gives the not-declared
    // text even when payment is also missing.
    if (window == DeclarationWindow::Refund) {
        // Only tax that was declared ("0") and paid ("9") can be refunded.
        if (reCode != QLatin1String("0")) {
            result.message = QString::fromUtf16(kNotDeclaredForRefundText);
            return result;
        }
        if (answer.text(QStringLiteral("SBCgsClsbdhJkResVO/wszmhmSaved")) != QLatin1String("9")) {
            result.message = QString::fromUtf16(kNotPaidForRefundText);
            return result;
        }
        copy();
        result.ok = true;
        return result;
    }
    // Every other window needs reCode "100"; for example reCode "0" in the NewCar window yields
    // the already-declared text.
    if (reCode != QLatin1String("100")) {
        result.message = QString::fromUtf16(kAlreadyDeclaredText);
        return result;
    }
    // Exempt succeeds only with jmzg "Y"; otherwise the caller is told to show the
    // exemption-record button.
    if (window == DeclarationWindow::Exempt) {
        copy();
        result.ok = jmzg == QLatin1String("Y");
        if (!result.ok) {
            result.showExemptionButton = true;
            result.message = QString::fromUtf16(kNoExemptionRecordText);
        }
        return result;
    }
    // A vehicle with exemption status is refused in the NewCar and TwoDCode windows and redirected
    // to the exemption window without copying its fields.
    if (jmzg == QLatin1String("Y")) {
        result.message = QString::fromUtf16(kExemptionHintText);
        return result;
    }
    copy();
    result.ok = true;
    return result;
}

} // namespace vpt
