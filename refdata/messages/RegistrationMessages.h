#pragma once
// Registration messages: natural persons (CG29), enterprises by their
// taxpayer number (CG28), dealers with their authorisation code and the
// basic information download (CGS.TY06).
#include "app/session/SessionContext.h"

#include <QString>
#include <QStringList>

#include <optional>

// A taxpayer registered on the buyer's behalf; the leading integer is kept
// for the callers that number their records.
struct TNsrxx {
    int reserved = 0;
    QString nsrsbh, djxh, sfzjlx_dm, sfzjhm, xm, gj_dm, csrq, xb, lxdh, yzbm, lxdz, gjhy, hydm, djzclx, slrDm,
        slswjgDm, slswsxDm, lyqdDm;
};

namespace vpt {

struct PersonRegistration {
    QString sfzjlx_dm, sfzjhm, xm, gj_dm, csrq, xb;
};
QString BuildCg29Request(const PersonRegistration &person);
// The registered person (zrrxxResGrid/zrrxxResList); nothing when the file
// cannot be read.
std::optional<TNsrxx> ReadCg29Answer(const QString &file);

// CG28: identity verification of a buyer and enterprise information.
QString BuildCg28Request(const QString &nsrsbh, const QString &nsrmc, const QString &sfzjlx, const QString &sfzjhm);
struct Cg28Answer {
    bool loaded = false;
    QString djzt;              // "1" unknown, "2" unregistered natural person
    QString fkms;
    TVerifiedBuyer nsrxx;
};
Cg28Answer ReadCg28Answer(const QString &file);
// The enterprise information for a registration: only a registered
// taxpayer's data (an unknown number gives nothing to store).
std::optional<TVerifiedBuyer> ReadEnterpriseAnswer(const QString &file);

// CGS.TY06 and CG12 send the same body: REQUEST/NSRSBH.
QString BuildNsrsbhRequest(const QString &nsrsbh);
// The dealer registration adds the authorisation code.
QString BuildDealerRegistrationRequest(const QString &nsrsbh, const QString &sqm);
struct DealerInfo {
    QString NSRSBH, DJXH, NSRMC, DHHM, YYDZ, YB, ZCDZ, SSHY, DJLX, KHYH, KHZH, NSR_SWJG_DM, ZGSWJGMC, QLCBZ;
    // The names of the elements the answer carried (a missing one reads as
    // empty above, and must not empty a stored value).
    QStringList present;
};
std::optional<DealerInfo> ReadDealerInfo(const QString &file);

} // namespace vpt
