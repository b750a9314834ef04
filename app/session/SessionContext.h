#pragma once
// What every window needs to know about this run: where the program lives,
// who is logged in, which hall requests go to, which declaration is current,
// and the results of the last identity verification and vehicle lookup.
//
// Plain data on purpose: the exchange layer copies what it needs out of it,
// and tests set it up field by field. There is one instance for the run.
#include <QString>
#include <memory>

// The declaration record (store/records/Wssbxx.h); the session only shares
// ownership of the one that is current.
struct TWssbxx;

namespace vpt {

// Values of the identity-verification response elements of the same names.
struct TVerifiedBuyer {
    QString nsrsbh, djxh, sfzjlx_dm, sfzjhm, nsrmc, gj_dm, csrq, xb, lxdh, yzbm,
        lxdz, gjhy, hydm, djzclx;
};

// Values of the vehicle-lookup response elements of the same names.
struct TFetchedVehicle {
    QString clsbdh, fdjhm, jdczccchgz, clxlh, clscqymc, cllbDm1, cllxDm, clcp,
        clxh, cldw, zws, pql, clgzsrlnyzlDm, clgzsrlnyzlMc, zypz, zdjsjg, cdsx;
};

struct SessionContext {
    // Directory of the executable, ending with the native separator.
    QString AppDir;

    // The logged-in account (columns of cgs_nsrjbxx).
    QString NSRSBH;
    QString NSRSF; // "1" natural person, "2" dealer
    QString QLCBZ; // "Y" allows the full-process menus
    QString DJXH;
    QString SFZJLX;
    QString SFZJHM; // NSRSBH when the account row has none
    QString NSRMC;
    QString LXDH;
    QString YZBM;
    QString LXDZ;

    // First and last day of the month the login window was opened in, "yyyymmdd".
    QString PeriodStart;
    QString PeriodEnd;

    // The tax service hall that service calls go to; always set together
    // from one cgs_bsfwt row.
    QString swjgdm;
    QString swjgmc;
    QString sjrydm;

    // Shared so that it outlives the window that made it current.
    std::shared_ptr<::TWssbxx> CurrentDeclaration;
    TVerifiedBuyer VerifiedBuyer;
    TFetchedVehicle FetchedVehicle;
};

// The one context of the run.
SessionContext &session();

} // namespace vpt
