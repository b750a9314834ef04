#pragma once
// One row of cgs_kk: a tax payment of a vehicle, downloaded paid (kkzt "2")
// or unpaid (kkzt "1").
#include <QString>

struct TWjsxx {
    int ID = 0;
    QString usernsrsbh, nsrsbh, djxh, clsbdm, nsrmc, zsxmmc, zsxmdm, kkse, jkqx, pzzldm, skssqq, skssqz, zsjgdm,
        swjgdm, rkrq, djzclxdm, skgkdm, sphm, yzpzxh, yzpzmxxh, zsxh, kprq, yskmdm, yzfsrq, sksxdm, zspmmc, skzldm,
        kksxh, qssxmc, jkqx_hj, qqwjm, kkzt, dzsphm, SQJKRQ, SFXYH;
};
