/*
 * Provides one filled TWssbxx record with fixed text in the fields the declaration windows set, so
 * the tests and the rendering tool print the same data. Every value is a ready-formatted string,
 * amounts and counts included, and the fill-date field carries its label together with the date as
 * printed.
 */
#pragma once
// A declaration as the declaration windows fill it, shared by the tests and
// the rendering tool.
#include "store/records/Wssbxx.h"

// What every declaration window puts into the record.
inline TWssbxx sampleDeclaration()
{
    TWssbxx r;
    r.TBRQ = QStringLiteral("填表日期：2026年03月15日");
    r.GCR_NSRSBH = QStringLiteral("91110105MA01ABCD2X");
    r.GCR_NSRMC = QStringLiteral("王小明");
    r.GCR_SFZJZL = QStringLiteral("居民身份证");
    r.GCR_SFZJHM = QStringLiteral("110101199003071234");
    r.GCR_LXDH = QStringLiteral("13800138000");
    r.GCR_LXDZ = QStringLiteral("北京市朝阳区建国路88号");
    r.GCR_GBHY = QStringLiteral("5261");
    r.GCR_DJZCLX = QStringLiteral("410");
    r.FSZL_HGZBH = QStringLiteral("WCA123456789012");
    r.FSZL_CP = QStringLiteral("大众");
    r.FSZL_CLSBDM = QStringLiteral("LSVAU2180N2123456");
    r.FSZL_FDJHM = QStringLiteral("EA211998877");
    r.FSZL_DW = QStringLiteral("1500");
    r.FSZL_SCQYMC = QStringLiteral("上汽大众汽车有限公司");
    r.FSZL_PQL = QStringLiteral("1498");
    r.FSZL_ZW = QStringLiteral("5");
    r.FSZL_JWFY = QStringLiteral("0.00");
    r.FSZL_CLLB = QStringLiteral("汽车");
    r.FSZL_GZRQ = QStringLiteral("2026-03-10");
    r.FPXX_FPDM = QStringLiteral("011002300111");
    r.FPXX_FPHM = QStringLiteral("00012345");
    r.FPXX_JDCBHSJG = QStringLiteral("150442.48");
    r.DLRXX_DLRMC = QStringLiteral("顺达代理服务有限公司");
    r.DLRXX_DLRSFZJZL = QStringLiteral("居民身份证");
    r.DLRXX_DLRSFZJHM = QStringLiteral("110101198501011111");
    r.DLRXX_DLJBR = QStringLiteral("张三");
    // Fields not set here, such as BSDTMC, keep a default TWssbxx's values.
    return r;
}
