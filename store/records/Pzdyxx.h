#pragma once
// One line of an electronic payment voucher as the server lists it, fields in
// the order of the answer's elements.
#include <QString>

struct TPzdyxx {
    QString SPHM;
    QString NSRSBH;
    QString SL;
    QString Reserved; // never filled; keeps the server's field order
    QString JKSJ;
    QString SJJE;
    QString ZSXMDM;
    QString ZSXMMC;
    QString ZSPMDM;
    QString ZSPMMC;
    QString PZZLDM;
    QString PZZLMC;
    QString YHZH;
    QString BZ;
    QString WSPZH;
    QString ZSSWJGDM;
    QString ZSSWJGMC;
    QString WSZKJSJ;
};
