#pragma once
// A tax-payment certificate as the certificate query answers it. The answer
// carries some names twice (from different groups); the second copies carry
// the suffix 2, and the second zsjgmc is the one that is printed.
#include <QString>

struct TWszmxx {
    QString clsbdh;
    QString unnamed2;
    QString nsrmc;
    QString zmsbz;
    QString clcpxh;
    QString fdjhm;
    QString clcp;
    QString clxh;
    QString bsrxm;
    QString ffrq;
    QString zsjgmc;
    QString zstfrq;
    QString mstfrq;
    QString unnamed14;
    QString ewtmc; // the certificate image, Base64
    QString cldabh;
    QString clpzhm;
    QString zsjgDm;
    QString zsjgmc2;
    QString cldauuid;
    QString cgsuuid;
    QString cgssbuuid;
    QString unnamed23;
    QString pzzlDm;
    QString pzzgDm;
    QString pzhm;
    QString ewtmt;
    QString swjgjbrDm;
    QString swjgjbrmc;
    QString djxh;
    QString nsrsbh;
    QString pzxh;
    QString pzzg;
    QString pzzlDm2;
    QString pzzgDm2;
    QString pzqshm;
    QString pzzzhm;
    QString reCode;
};
