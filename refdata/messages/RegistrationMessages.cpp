/*
 * Builds the request bodies of the registration services and reads their answer files into
 * records. A request is the shared XML header followed by the elements made by Tag and Tags; an
 * answer is read through ResponseFile, by path or by child name under one element. The CG29 and
 * dealer-information readers return nothing for an unreadable file; the CG28 reader always returns
 * its fields and leaves the loaded and djzt checks to the caller, which ReadEnterpriseAnswer does.
 */
#include "refdata/messages/RegistrationMessages.h"

#include "exchange/taxml/TaxMlText.h"

namespace vpt {

QString BuildCg29Request(const PersonRegistration &p)
{
    return kXmlHeader + QStringLiteral("<taxML><zrrxxGrid><zrrxxList>")
        + Tags({u"sfzjlx_dm"_qs, u"sfzjhm"_qs, u"xm"_qs, u"gj_dm"_qs, u"csrq"_qs, u"xb"_qs, u"slrDm"_qs, u"slswjgDm"_qs,
                u"slswsxDm"_qs, u"lyqdDm"_qs},
               {p.sfzjlx_dm, p.sfzjhm, p.xm, p.gj_dm, p.csrq, p.xb})
        + QStringLiteral("</zrrxxList></zrrxxGrid></taxML>");
}

std::optional<TNsrxx> ReadCg29Answer(const QString &file)
{
    const ResponseFile answer(file);
    if (!answer.loaded())
        return std::nullopt;
    // Every field below is a child of this one list element, so the answer is read as a single
    // person.
    const QDomElement list = answer.element(u"zrrxxResGrid/zrrxxResList"_qs);
    auto text = [&](const char16_t *name) { return ResponseFile::Text(list, QString::fromUtf16(name)); };
    TNsrxx r;
    r.nsrsbh = text(u"nsrsbh");
    r.djxh = text(u"djxh");
    r.sfzjlx_dm = text(u"sfzjlx_dm");
    r.sfzjhm = text(u"sfzjhm");
    r.xm = text(u"xm");
    r.gj_dm = text(u"gj_dm");
    r.csrq = text(u"csrq");
    r.xb = text(u"xb");
    r.lxdh = text(u"lxdh");
    r.yzbm = text(u"yzbm");
    r.lxdz = text(u"lxdz");
    r.gjhy = text(u"gjhy");
    r.hydm = text(u"hydm");
    r.djzclx = text(u"djzclx");
    r.slrDm = text(u"slrDm");
    r.slswjgDm = text(u"slswjgDm");
    r.slswsxDm = text(u"slswsxDm");
    r.lyqdDm = text(u"lyqdDm");
    return r;
}

QString BuildCg28Request(const QString &nsrsbh, const QString &nsrmc, const QString &sfzjlx, const QString &sfzjhm)
{
    // The taxpayer and ID numbers are trimmed before sending; the name and ID type go as given.
    return kXmlHeader + QStringLiteral("<taxML><Request>")
        + Tags({u"nsrsbh"_qs, u"nsrmc"_qs, u"sfzjlx"_qs, u"sfzjhm"_qs}, {nsrsbh.trimmed(), nsrmc, sfzjlx, sfzjhm.trimmed()})
        + QStringLiteral("</Request></taxML>");
}

Cg28Answer ReadCg28Answer(const QString &file)
{
    const ResponseFile answer(file);
    // The fields are read even when the file did not load, so a caller has to look at loaded
    // before trusting them.
    Cg28Answer result;
    result.loaded = answer.loaded();
    result.djzt = answer.text(u"response/fkxx/djzt"_qs);
    result.fkms = answer.text(u"response/fkxx/fkms"_qs);
    const QDomElement n = answer.element(u"response/nsrxx"_qs);
    auto text = [&](const char16_t *name) { return ResponseFile::Text(n, QString::fromUtf16(name)); };
    TVerifiedBuyer &b = result.nsrxx;
    b.nsrsbh = text(u"nsrsbh");
    b.djxh = text(u"djxh");
    b.sfzjlx_dm = text(u"sfzjlx_dm");
    b.sfzjhm = text(u"sfzjhm");
    b.nsrmc = text(u"nsrmc");
    b.gj_dm = text(u"gj_dm");
    b.csrq = text(u"csrq");
    b.xb = text(u"xb");
    b.lxdh = text(u"lxdh");
    b.yzbm = text(u"yzbm");
    b.lxdz = text(u"lxdz");
    b.gjhy = text(u"gjhy");
    b.hydm = text(u"hydm");
    b.djzclx = text(u"djzclx");
    return result;
}

std::optional<TVerifiedBuyer> ReadEnterpriseAnswer(const QString &file)
{
    Cg28Answer answer = ReadCg28Answer(file);
    // Rejected: an unloaded file, djzt "1" or "2", or an answer without nsrsbh; any other djzt, an
    // empty one included, passes when nsrsbh is set.
    if (!answer.loaded || answer.djzt == u"1"_qs || answer.djzt == u"2"_qs || answer.nsrxx.nsrsbh.isEmpty())
        return std::nullopt;
    return answer.nsrxx;
}

QString BuildNsrsbhRequest(const QString &nsrsbh)
{
    return kXmlHeader + QStringLiteral("<REQUEST>") + Tag(u"NSRSBH"_qs, nsrsbh) + QStringLiteral("</REQUEST>");
}

QString BuildDealerRegistrationRequest(const QString &nsrsbh, const QString &sqm)
{
    return kXmlHeader + QStringLiteral("<REQUEST>") + Tag(u"NSRSBH"_qs, nsrsbh) + Tag(u"SQM"_qs, sqm)
        + QStringLiteral("</REQUEST>");
}

std::optional<DealerInfo> ReadDealerInfo(const QString &file)
{
    const ResponseFile answer(file);
    if (!answer.loaded())
        return std::nullopt;
    DealerInfo info;
    // Each pair ties an answer element name to the member that receives its text, so a new field
    // takes one entry here.
    const std::pair<const char16_t *, QString DealerInfo::*> fields[] = {
        {u"NSRSBH", &DealerInfo::NSRSBH}, {u"DJXH", &DealerInfo::DJXH},   {u"NSRMC", &DealerInfo::NSRMC},
        {u"DHHM", &DealerInfo::DHHM},     {u"YYDZ", &DealerInfo::YYDZ},   {u"YB", &DealerInfo::YB},
        {u"ZCDZ", &DealerInfo::ZCDZ},     {u"SSHY", &DealerInfo::SSHY},   {u"DJLX", &DealerInfo::DJLX},
        {u"KHYH", &DealerInfo::KHYH},     {u"KHZH", &DealerInfo::KHZH},   {u"NSR_SWJG_DM", &DealerInfo::NSR_SWJG_DM},
        {u"ZGSWJGMC", &DealerInfo::ZGSWJGMC}, {u"QLCBZ", &DealerInfo::QLCBZ}};
    for (const auto &[name, member] : fields) {
        const QString element = QString::fromUtf16(name);
        info.*member = answer.text(element);
        // The name is recorded only when the element exists, which tells an element missing from
        // the answer apart from one sent empty.
        if (!answer.element(element).isNull())
            info.present << element;
    }
    return info;
}

} // namespace vpt
