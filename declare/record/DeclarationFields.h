#pragma once
// What a declaration window shows, as plain values: the text of every edit,
// the name chosen in every combo box (empty while "请选择" is chosen) and the
// date of every picker. The windows read their controls into this and show
// it again; the entry rules, the request bodies, the stored row and the
// print record are all made from it, so none of that needs a widget.
#include <QDate>
#include <QString>

namespace vpt {

// 购置地属性: the two radio buttons 境内 and 境外.
enum class PurchasePlace { None, Domestic, Abroad };

struct DeclarationFields {
    // 纳税人信息
    QString idType;       // 证件名称
    QString nsrsbh;       // 纳税人识别号
    QString idNum;        // 证件号码
    QString nsrmc;        // 纳税人名称
    QString gbhy;         // 行业代码
    QString lxdh;         // 联系电话
    QString djzclx;       // 注册类型代码
    QString lxdz;         // 地址
    QString hymx;         // 行业明细
    QString postcode;     // 邮政编码

    // 车辆基本信息
    QString clsbdm;       // 车辆识别代码
    QString hgzbh;        // 合格证编号（或货物进口证明书号）
    QString cp;           // 厂牌
    QString cdsx;         // 产地属性
    QString cllb;         // 车辆类别代码
    QString fdjhm;        // 发动机号
    QString dw;           // 吨位（KG）
    QString cllx;         // 车辆类型
    QString rlnyzl;       // 燃料（能源）种类
    QString zw;           // 座位
    QString xh;           // 型号
    QString pql;          // 排量（cc）
    QString scqymc;       // 生产企业名称
    QString zypz;         // 主要配置
    QDate gzrq;           // 购置日期
    QString hdjsjg;       // 核定计税价格
    QString zdjsjg;       // 最低计税价格
    QString jdcjshj;      // 机动车销售统一发票不含税价税合计
    QString sblx;         // 申报类型
    QString tslx;         // 退税类型
    QString jsfs;         // 计税方式
    QString bslx;         // 补税类型
    QString tsjslx;       // 特殊计税类型
    QString qclxdm;       // 新能源汽车类型代码
    QString dzxxlx;       // 无车辆合格证电子信息类型
    QDate ccnssbrq;       // 初次纳税申报日期
    QDate xsrq;           // 免税条件消失日期
    QString ywszmhm;      // 原完税证明号码
    QString mjtj;         // 免（减）税条件

    // 车辆价格信息
    PurchasePlace place = PurchasePlace::Domestic;
    QString jwfy;         // 价外费用合计
    QString fpdm;         // 机动车销售统一发票代码 (empty for a digital invoice)
    QString fphm;         // 机动车销售统一发票号码
    QDate fpkjrq;         // 发票开具日期
    QString bhsjg;        // 机动车销售统一发票不含税价格
    QString hsjg;         // 机动车销售统一发票含税价格
    QString gsjkshm;      // 海关关税专用缴款书（或进出口货物征免税证明）号码
    QString wsjg;         // 关税完税价格
    QString gs;           // 关税
    QString xfs;          // 消费税
    QString xfsjkshm;     // 海关代征消费税专用缴款书号码
    // 其他有效凭证 (the 2D-code declaration)
    QString qtyxpzmc, qtyxpzhm, qtyxpzjg;

    // 税款计算信息
    QString sbjsjg;       // 申报计税价格
    QString sl;           // 税率
    QDate xjrq;           // 税款限缴日期; invalid while the window hides it
    QString ynse;         // 应纳税额
    QString znj;          // 滞纳金金额
    QString yjjhj;        // 应缴交合计
    QString mjse;         // 免减税额
    QString ybtse;        // 应补（退）税额
    QString yjse;         // 已缴税额
    QString jsjg;         // 计税价格

    // 代理人信息
    QString dlrmc;        // 代理人名称
    QString dlrlxdh;      // 经办人联系电话
    QString dlrlxdz;      // 代理人联系地址
    QString dlrsfzjzl;    // 经办人证件名称
    QString dlrsfzjhm;    // 经办人证件号码
    QString dljbr;        // 经办人姓名
    QString slr;          // 受理人
    QDate slrq;           // 受理日期

    // 办税服务厅名称
    QString bsdt;

    friend bool operator==(const DeclarationFields &, const DeclarationFields &) = default;
};

// Dates travel and are stored as "YYYY-MM-DD"; an invalid date as "".
inline QString DateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
inline QDate DateFromText(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace vpt
