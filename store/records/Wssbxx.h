#pragma once
// One declaration in memory: a row of cgs_cgssbb plus what the windows need
// around it. The field order follows the row so that readers and the status
// query can fill it column by column.
#include <QString>

namespace vpt {

// Declaration kinds (SBZL).
inline constexpr const char *kSbzlNewCar = "1";
inline constexpr const char *kSbzlExempt = "2";
inline constexpr const char *kSbzlRefund = "3";
inline constexpr const char *kSbzl2DCode = "4";

// Declaration statuses (SBZT).
inline constexpr const char *kSbztSaved = "1";
inline constexpr const char *kSbztFiled = "2";
inline constexpr const char *kSbztFailed = "3";
inline constexpr const char *kSbztVoided = "4";

} // namespace vpt

struct TWssbxx {
    int id = 0;
    QString SBZL;
    QString SBZT;
    QString SBZGSM;

    QString GCR_NSRSBH;
    QString GCR_NSRMC;
    QString GCR_SFZJZL;
    QString GCR_LXDH;
    QString GCR_YZBM;
    QString GCR_SFZJHM;
    QString GCR_GBHY;
    QString GCR_HYMX;
    QString GCR_DJZCLX;
    QString GCR_LXDZ;
    QString FSZL_HGZBH;
    QString FSZL_CP;
    QString FSZL_CLSBDM;

    QString FSZL_DZXXLX;
    QString FSZL_CLLB;
    QString FSZL_FDJHM;
    QString FSZL_CLLX;
    QString FSZL_RLNYZL;
    QString FSZL_DW;
    QString FSZL_HDJSJG;
    QString FSZL_XH;
    QString FSZL_SCQYMC;
    QString FSZL_PQL;
    QString FSZL_ZDJSJG;
    QString FSZL_ZW;
    QString FSZL_CDSX;
    QString FSZL_GZDSX;

    QString FSZL_ZYPZ;
    QString FSZL_SBLX;
    QString FSZL_TSLX;
    QString FSZL_JSFS;
    QString FSZL_BSLX;
    QString FSZL_JWFY;
    QString FSZL_TSJSLX;
    QString FSZL_CCNSSBRQ;
    QString FSZL_MSTJXSRQ;
    QString FSZL_GZRQ;
    QString FSZL_XNYQCLXDM;
    QString FSZL_YWSZMHM;
    QString FSZL_MSTJ;
    QString FSZL_QTYXJGZMMC;
    QString FSZL_QTYXJGZMHM;
    QString FSZL_SKXJRQ;
    QString FSZL_QTYXJGZMJE;
    QString FSZL_JDCBHSHJ;
    QString FSZL_HGXFSJKSHM;
    QString FSZL_HGGSZYJKSHM;
    QString FSZL_GSWSJG;
    QString FSZL_GS;
    QString FSZL_XFS;
    QString SKJSXX_SBJSJG;
    QString SKJSXX_JSJG;
    QString SKJSXX_SL;
    QString SKJSXX_YNSE;
    QString SKJSXX_MJSE;
    QString SKJSXX_YJSE;
    QString SKJSXX_YBTSE;
    QString SKJSXX_ZNJ;
    QString SKJSXX_YJJHJ;
    QString FPXX_FPDM;
    QString FPXX_FPHM;
    QString FPXX_FPKJRQ;
    QString FPXX_JDCBHSJG;
    QString FPXX_JDCHSJG;
    QString DLRXX_DLRMC;
    QString DLRXX_DLRLXDH;
    QString DLRXX_DLRLXDZ;
    QString DLRXX_DLRSFZJZL;
    QString DLRXX_DLRSFZJHM;
    QString DLRXX_SLRQ;
    QString DLRXX_SLR;

    QString DLRXX_DLJBR;
    QString TBRQ;
    QString SBRQ;
    QString JYLSH;
    // "1" when the status query opened this declaration for viewing.
    QString OpenForViewing;
    QString SLSWJGDM;
    QString SLSWJGMC;

    // Printed on the form only; never stored in this shape.
    QString QTYXPZMC;
    QString QTYXPZHM;
    QString QTYXPZJG;
    QString BSDTMC;
};
