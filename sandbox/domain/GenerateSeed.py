#!/usr/bin/env python3
"""Writes the sandbox's starting state and everything that names it.

sandbox/seed.sql (the seed), exchange/testing/SeedIdentities.h (the
identities the tests drive the client with) and the seed tables of
docs/sandbox.md (between their <!-- seed:NAME --> markers). Fixed accounts
that the docs and the tests name come first; the bulk (persons, dealers,
enterprises, vehicles) is generated from fixed seeds, so running this again
gives the same files. Run from anywhere: python3 sandbox/domain/GenerateSeed.py
"""
import os
import random
import re

rng = random.Random(20260101)
# Identities draw from their own sequence, so the persons and vehicles of
# the main one stay as they were when identities change.
ids = random.Random(11714)
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

VIN_LETTERS = "ABCDEFGHJKLMNPRSTUVWXYZ"
VIN_VALUES = dict(zip(VIN_LETTERS, [1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9]))
VIN_WEIGHTS = [8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2]
USCC_CHARS = "0123456789ABCDEFGHJKLMNPQRTUWXY"
USCC_WEIGHTS = [1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28]
ID_WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]


def vin(wmi, vds, year, plant, serial):
    body = wmi + vds + "0" + year + plant + "%06d" % serial
    total = sum((int(c) if c.isdigit() else VIN_VALUES[c]) * w for c, w in zip(body, VIN_WEIGHTS))
    check = total % 11
    return body[:8] + ("X" if check == 10 else str(check)) + body[9:]


ORG_WEIGHTS = [3, 7, 9, 10, 5, 8, 4, 2]


def organisation_code(body):
    """GB 11714: eight digits or capitals and the check character."""
    total = sum((int(c) if c.isdigit() else ord(c) - 55) * w for c, w in zip(body, ORG_WEIGHTS))
    check = 11 - total % 11
    return body + ("X" if check == 10 else "0" if check == 11 else str(check))


def uscc(region, organisation_body):
    """GB 32100: registered by market regulation (9), an enterprise (1), the
    region, the organisation code and the check character."""
    body = "91" + region + organisation_code(organisation_body)
    total = sum(USCC_CHARS.index(c) * w for c, w in zip(body, USCC_WEIGHTS))
    return body + USCC_CHARS[(31 - total % 31) % 31]


def new_organisation_body():
    """Codes given since 2015 start with MA; no I, O, S, V or Z."""
    return "MA" + "".join(ids.choice("0123456789ABCDEFGHJKLMNPQRTUWXY") for _ in range(6))


def djxh(kind, region, serial):
    """20 digits: 1 a unit, 2 a person; the tax office (11 digits); a serial."""
    return "%s1%s0000%08d" % (kind, region, serial)


def resident_id(region, birth, seq):
    body = region + birth + "%03d" % seq
    total = sum(int(c) * w for c, w in zip(body, ID_WEIGHTS))
    return body + "10X98765432"[total % 11]


def q(value):
    return "'" + str(value).replace("'", "''") + "'"


def insert(table, columns, rows):
    out = ["INSERT INTO %s (%s) VALUES" % (table, ", ".join(columns))]
    out.append(",\n".join("  (" + ", ".join(q(v) for v in row) + ")" for row in rows) + ";")
    return "\n".join(out)


PROVINCES = {
    "11": ("北京市", "110105"), "31": ("上海市", "310115"), "44": ("深圳市", "440304"),
    "51": ("成都市", "510107"), "33": ("杭州市", "330106"), "42": ("武汉市", "420106"),
}

halls = [
    ("11101050000", "北京市朝阳区税务局第一税务所", "北京市朝阳区东三环北路1号", "11101050001", "王丽", "010-65000001", "11"),
    ("11101080000", "北京市海淀区税务局车购税办税服务厅", "北京市海淀区中关村大街18号", "11101080001", "李强", "010-62000002", "11"),
    ("11101150000", "北京市大兴区税务局第二税务所", "北京市大兴区兴华大街3号", "11101150001", "赵敏", "010-69200003", "11"),
    ("13101150000", "上海市浦东新区税务局车购税分局", "上海市浦东新区世纪大道100号", "13101150001", "陈洁", "021-58000004", "31"),
    ("13101120000", "上海市闵行区税务局第一税务所", "上海市闵行区沪闵路6258号", "13101120001", "周平", "021-64000005", "31"),
    ("14403040000", "深圳市福田区税务局车购税办税服务厅", "深圳市福田区深南大道2012号", "14403040001", "黄海", "0755-83000006", "44"),
    ("14401060000", "广州市天河区税务局第三税务所", "广州市天河区天河路208号", "14401060001", "林芳", "020-38000007", "44"),
    ("15101070000", "成都市武侯区税务局车购税分局", "成都市武侯区人民南路四段11号", "15101070001", "杨帆", "028-85000008", "51"),
    ("15101060000", "成都市金牛区税务局第一税务所", "成都市金牛区一环路北三段2号", "15101060001", "吴静", "028-87000009", "51"),
    ("13301060000", "杭州市西湖区税务局车购税办税服务厅", "杭州市西湖区文三路90号", "13301060001", "钱进", "0571-88000010", "33"),
    ("13301080000", "杭州市滨江区税务局第一税务所", "杭州市滨江区江南大道3850号", "13301080001", "孙悦", "0571-87000011", "33"),
    ("14201060000", "武汉市武昌区税务局车购税分局", "武汉市武昌区中北路86号", "14201060001", "郑华", "027-87000012", "42"),
    ("14201110000", "武汉市洪山区税务局第二税务所", "武汉市洪山区珞喻路1037号", "14201110001", "冯雷", "027-87500013", "42"),
]

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何林罗高"
GIVEN = ["伟", "芳", "娜", "敏", "静", "磊", "强", "军", "洋", "勇", "艳", "杰", "涛", "明", "超", "秀英", "建华", "志强", "海燕", "晓东"]

# Fixed accounts first (the exchange tests and the trainer's guide use them).
dealers = [
    (uscc("110105", "MA01D5K7"), "北京远航汽车销售有限公司", djxh(1, "110105", 10000001), "YH240501", "Y", "11", "北京市朝阳区东四环中路80号", "010-65100001", "100020"),
    (uscc("310115", "MA1FL2T8"), "上海青山汽车贸易有限公司", djxh(1, "310115", 10000002), "QS240502", "N", "31", "上海市浦东新区张杨路500号", "021-58100002", "200120"),
    (uscc("440304", "MA5DQ3W1"), "深圳星河汽车服务有限公司", djxh(1, "440304", 10000003), "XH240503", "N", "44", "深圳市福田区滨河大道9号", "0755-83100003", "518048"),
    (uscc("510107", "MA61R8XU"), "成都锦程汽车销售有限公司", djxh(1, "510107", 10000004), "JC240504", "Y", "51", "成都市武侯区科华北路65号", "028-85100004", "610041"),
]
TRADE = ["宏达", "顺风", "华联", "鑫源", "广汇", "安捷", "瑞丰", "恒通", "博远", "金港", "东盛", "天合", "中驰", "佳和", "明锐", "新纪元"]
for i, trade in enumerate(TRADE):
    prov = list(PROVINCES)[i % len(PROVINCES)]
    city = PROVINCES[prov][0]
    number = uscc(PROVINCES[prov][1], new_organisation_body())
    sqm = "".join(rng.choice("ABCDEFGHJKLMNPQRSTUVWXYZ23456789") for _ in range(8))
    dealers.append((number, "%s%s汽车销售服务有限公司" % (city.rstrip("市"), trade), djxh(1, PROVINCES[prov][1], 10000500 + i),
                    sqm, "Y" if i % 3 == 0 else "N", prov, "%s%s路%d号" % (city, trade, 10 + i),
                    "%s-%08d" % ({"11": "010", "31": "021", "44": "0755", "51": "028", "33": "0571", "42": "027"}[prov], 60000000 + i),
                    "%s%04d" % (PROVINCES[prov][1][:2], 10 + i)))

persons = [
    ("110105198001010016", "201", "张伟", "13800000001", "北京市朝阳区望京街10号", djxh(2, "110105", 10000011), "1980-01-01", "1", "100102"),
    ("310115198506120026", "201", "陈静", "13900000003", "上海市浦东新区花木路1号", djxh(2, "310115", 10000012), "1985-06-12", "2", "200135"),
    ("440304199003150034", "201", "黄磊", "13700000004", "深圳市福田区莲花路8号", djxh(2, "440304", 10000013), "1990-03-15", "1", "518036"),
    ("510107197508200049", "201", "杨雪", "13600000005", "成都市武侯区玉林路3号", djxh(2, "510107", 10000014), "1975-08-20", "2", "610041"),
    ("110108199211110051", "201", "刘洋", "13800000002", "北京市海淀区学院路5号", djxh(2, "110108", 10000015), "1992-11-11", "1", "100083"),
]
while len(persons) < 52:
    prov = rng.choice(list(PROVINCES))
    year, month, day = rng.randint(1960, 2002), rng.randint(1, 12), rng.randint(1, 28)
    sex = rng.choice("12")
    seq = rng.randint(1, 499) * 2 + (1 if sex == "1" else 0)
    number = resident_id(PROVINCES[prov][1], "%04d%02d%02d" % (year, month, day), seq)
    if any(p[0] == number for p in persons):
        continue
    name = rng.choice(SURNAMES) + rng.choice(GIVEN)
    persons.append((number, "201", name, "13%09d" % rng.randint(0, 999999999),
                    "%s%s路%d号" % (PROVINCES[prov][0], rng.choice(TRADE), rng.randint(1, 300)),
                    djxh(2, PROVINCES[prov][1], 10000100 + len(persons)), "%04d-%02d-%02d" % (year, month, day), sex,
                    "%s%04d" % (PROVINCES[prov][1][:2], rng.randint(0, 9999))))

enterprises = []
COMPANY = [("华北物流有限公司", "5421", "159"), ("东方旅游客运有限公司", "5411", "173"), ("城市公共交通集团有限公司", "5431", "151"),
           ("长江建设工程有限公司", "4811", "173"), ("蓝天消防救援支队", "9224", "530"), ("明德软件股份有限公司", "6513", "174"),
           ("安康医疗器械有限公司", "3581", "159"), ("星光电力工程有限公司", "4420", "151"), ("绿源环卫服务有限公司", "7820", "173"),
           ("华夏驻华国际组织代表处", "9420", "550")]
for i, (name, industry, kind) in enumerate(COMPANY):
    prov = list(PROVINCES)[i % len(PROVINCES)]
    number = uscc(PROVINCES[prov][1], new_organisation_body())
    enterprises.append((number, PROVINCES[prov][0].rstrip("市") + name, djxh(1, PROVINCES[prov][1], 10000900 + i),
                        "%s-%08d" % ("010", 68000000 + i), "%s工业园区%d号" % (PROVINCES[prov][0], 20 + i),
                        "%s%04d" % (PROVINCES[prov][1][:2], 200 + i), industry, kind))

agents = [
    (dealers[0][0], "张伟", "110105198001010016", "北京市朝阳区望京街10号", "13800000001", "Y"),
    (dealers[0][0], "刘洋", "110108199211110051", "北京市海淀区学院路5号", "13800000002", "N"),
    (dealers[1][0], "陈静", "310115198506120026", "上海市浦东新区花木路1号", "13900000003", "Y"),
    (dealers[2][0], "黄磊", "440304199003150034", "深圳市福田区莲花路8号", "13700000004", "Y"),
    (dealers[3][0], "杨雪", "510107197508200049", "成都市武侯区玉林路3号", "13600000005", "Y"),
]
for dealer in dealers[4:]:
    for k in range(rng.randint(2, 3)):
        person = persons[5 + rng.randrange(len(persons) - 5)]
        agents.append((dealer[0], person[2], person[0], person[4], person[3], "Y" if k == 0 else "N"))

# Models: brand, maker, wmi, cllb, cllx, fuel, new-energy type, passenger,
# displacement, tonnage, seats, main configuration, price range, exemption.
MODELS = [
    ("远航", "远航汽车制造有限公司", "LZX", "1", "K33", "A", "", "Y", "1498", "", "5", "自动挡 天窗", (90000, 160000), ""),
    ("远航", "远航汽车制造有限公司", "LZX", "1", "K31", "A", "", "Y", "1998", "", "7", "四驱 全景天窗", (150000, 260000), ""),
    ("青山", "青山新能源汽车有限公司", "LHA", "1", "K33", "C", "1", "Y", "0", "", "5", "三元锂电池 续航520km", (150000, 320000), ""),
    ("青山", "青山新能源汽车有限公司", "LHA", "1", "K31", "O", "2", "Y", "1497", "", "5", "插电混动 纯电续航110km", (180000, 300000), ""),
    ("锦程", "锦程电动汽车有限公司", "LWY", "1", "K33", "C", "1", "Y", "0", "", "5", "磷酸铁锂电池 续航430km", (100000, 420000), ""),
    ("锦程", "锦程电动汽车有限公司", "LWY", "1", "K33", "P", "3", "Y", "0", "", "5", "氢燃料电池", (380000, 520000), ""),
    ("星河", "星河商用车有限公司", "LTK", "1", "H31", "B", "", "N", "2499", "1.5", "3", "柴油 单排", (70000, 130000), ""),
    ("星河", "星河商用车有限公司", "LTK", "1", "K11", "C", "1", "N", "0", "", "45", "纯电动城市客车", (900000, 1500000), "05"),
    ("星河", "星河商用车有限公司", "LTK", "1", "Z11", "B", "", "N", "8900", "18", "3", "水罐泡沫消防车 固定装置", (1200000, 2600000), "03"),
    ("星河", "星河商用车有限公司", "LTK", "1", "Z11", "B", "", "N", "6700", "12", "3", "高空作业平台 固定装置", (600000, 1100000), "04"),
    ("锦程", "锦程摩托车有限公司", "LWY", "4", "M21", "A", "", "N", "250", "", "2", "水冷单缸", (18000, 42000), ""),
    ("Bavaria", "Bavaria Motoren AG", "WBA", "1", "K33", "A", "", "Y", "1998", "", "5", "进口 豪华版", (300000, 600000), ""),
    ("Kanto", "Kanto Motor Corporation", "JTD", "1", "K31", "O", "2", "Y", "2487", "", "5", "进口 插电混动", (280000, 420000), ""),
    ("Lakeside", "Lakeside Vehicles Inc.", "1G1", "1", "K33", "C", "1", "Y", "0", "", "5", "进口 纯电动", (350000, 800000), ""),
    ("Stuttgart", "Stuttgart Automobil GmbH", "WDD", "1", "K33", "A", "", "Y", "2996", "", "5", "进口 外交人员自用", (500000, 900000), "01"),
]
YEAR_CODES = "RST"   # 2024, 2025, 2026
vehicles = []
serial = 1
for i in range(228):
    model = MODELS[i % len(MODELS)] if i < 150 else MODELS[rng.randrange(len(MODELS))]
    brand, maker, wmi, cllb, cllx, fuel, nev, passenger, pql, cldw, seats, zypz, prices, exempt = model
    imported = not wmi.startswith("L")
    vds = "".join(rng.choice(VIN_LETTERS + "0123456789") for _ in range(5))
    code = vin(wmi, vds, rng.choice(YEAR_CODES), rng.choice("ABCDEFGH123"), 100000 + serial * 7)
    serial += 1
    price = rng.randrange(prices[0], prices[1], 100)
    made = "%04d-%02d-%02d" % (rng.choice([2024, 2025, 2026]), rng.randint(1, 12), rng.randint(1, 28))
    vehicles.append((code, "W%s%012d" % (wmi[:2], serial * 13), "%s%06d" % (wmi, serial), brand,
                     "%s%s%d" % (wmi[:2], cllx, 100 + i % 50), cllb, cllx, maker, "E%s%07d" % (fuel, serial * 11), fuel,
                     pql, cldw, seats, zypz, made, "2" if imported else "1", nev, passenger, exempt, "%.2f" % price))

# Exemption records: most exempt vehicles already have one; one is still in
# review and a few have none yet, so a trainer can file one with CG03.
exemptions = []
exempt_vehicles = [v for v in vehicles if v[18]]
for n, v in enumerate(exempt_vehicles):
    if n % 4 == 0:
        continue                      # no record yet
    exemptions.append((v[0], v[18], "ING" if n % 4 == 1 else "Y"))

seed = ["-- Generated by sandbox/domain/GenerateSeed.py (fixed seed); do not edit by hand.",
        insert("halls", ["swjgdm", "swjgmc", "dz", "sjrydm", "sjrymc", "lxdh", "province"], halls),
        insert("dealers", ["nsrsbh", "nsrmc", "djxh", "sqm", "qlcbz", "province", "dz", "lxdh", "yzbm"], dealers),
        insert("persons", ["sfzjhm", "sfzjlx", "xm", "lxdh", "dz", "djxh", "csrq", "xb", "yzbm"], persons),
        insert("enterprises", ["nsrsbh", "nsrmc", "djxh", "lxdh", "dz", "yzbm", "hydm", "djzclx"], enterprises),
        insert("agents", ["dealer_nsrsbh", "dlrmc", "sfzjhm", "dlrdz", "lxdh", "mrdl"], agents),
        insert("vehicles", ["clsbdm", "hgzbh", "clxlh", "clpp", "clxh", "cllb", "cllx", "clzzqymc", "fdjh", "rlzl",
                            "pl", "cldw", "zws", "zypz", "ccrq", "cdsx", "xnyqclx", "passenger", "mszg", "zdjsjg"], vehicles),
        insert("exemptions", ["clsbdm", "mjstj", "status"], exemptions)]

# Vehicles by the path they exercise: the two first of each kind.
EXEMPTION_NAMES = {"01": "外交", "02": "军队", "03": "消防", "04": "作业车", "05": "公交"}
record = {e[0]: e[2] for e in exemptions}
KINDS = [
    ("kDomesticCar", "国产燃油轿车", lambda v: v[15] == "1" and v[9] == "A" and v[6] == "K33" and v[5] == "1", ""),
    (None, "国产燃油 SUV/MPV", lambda v: v[15] == "1" and v[9] == "A" and v[6] == "K31", ""),
    ("kElectricCar", "国产纯电动乘用车", lambda v: v[15] == "1" and v[16] == "1" and v[17] == "Y", ""),
    (None, "国产插电混动", lambda v: v[15] == "1" and v[16] == "2", ""),
    (None, "国产燃料电池", lambda v: v[15] == "1" and v[16] == "3", ""),
    ("kImportedCar", "进口燃油", lambda v: v[15] == "2" and v[16] == "" and v[18] == "", ""),
    (None, "进口新能源", lambda v: v[15] == "2" and v[16] != "", ""),
    (None, "摩托车", lambda v: v[5] == "4", ""),
    (None, "轻型货车", lambda v: v[6] == "H31", ""),
    ("kExemptionRecorded", "减免已备案", lambda v: record.get(v[0]) == "Y", "new-car lookup refuses with the exemption hint"),
    ("kExemptionPending", "减免备案审核中", lambda v: record.get(v[0]) == "ING", "CG03 answers \"ING\""),
    ("kExemptionUnrecorded", "减免尚未备案", lambda v: v[18] != "" and v[0] not in record, "CG03 with the right condition answers \"Y\""),
]
picked = {}
vehicle_rows = []
for name, label, matches, note in KINDS:
    two = sorted((v for v in vehicles if matches(v)), key=lambda v: v[0])[:2]
    if name:
        picked[name] = two
    codes = ", ".join(v[0] + (" (%s %s)" % (v[18], EXEMPTION_NAMES[v[18]]) if v[18] else "") for v in two)
    vehicle_rows.append("| %s | %s | %s | %s |" % (label, codes, two[0][3], note))


def header_text():
    full, plain = dealers[0], dealers[1]
    person = lambda p: '{"%s", "%s", "%s"}' % (p[0], p[2], p[5])
    pending = picked["kExemptionUnrecorded"][0]
    lines = [
        "#pragma once",
        "// The sandbox's seed identities that tests drive the client with, in one",
        "// place. Written by sandbox/domain/GenerateSeed.py with sandbox/seed.sql;",
        "// do not edit by hand (see docs/sandbox.md for the whole seed).",
        "",
        "namespace vpt::seed {",
        "",
        "struct Dealer {",
        "    const char *nsrsbh;",
        "    const char *nsrmc;",
        "    const char *authCode;   // 授权码 for registering the dealer account",
        "    bool fullProcess;       // the account carries the full-process flag",
        "    const char *djxh;       // registration number (20 digits)",
        "};",
        "",
        "struct Person {",
        "    const char *sfzjhm;     // resident identity card (type \"201\")",
        "    const char *xm;",
        "    const char *djxh;       // registration number; empty while unregistered",
        "};",
        "",
        "struct Enterprise {",
        "    const char *nsrsbh;",
        "    const char *nsrmc;",
        "};",
        "",
        "// Dealers with and without the full-process flag.",
        'inline constexpr Dealer kFullProcessDealer{"%s", "%s", "%s", true, "%s"};' % (full[0], full[1], full[3], full[2]),
        'inline constexpr Dealer kPlainDealer{"%s", "%s", "%s", false, "%s"};' % (plain[0], plain[1], plain[3], plain[2]),
        "// The four dealers of the trainer's guide, one per province.",
        "inline constexpr const char *kGuideDealers[] = {%s};" % ", ".join('"%s"' % d[0] for d in dealers[:4]),
        "",
        "// Registered natural persons: identity verification answers their data.",
        "inline constexpr Person kRegisteredPerson%s;" % person(persons[0]),
        "inline constexpr Person kOtherRegisteredPerson%s;" % person(persons[1]),
        "// A valid resident ID the server does not know: verification offers registration.",
        'inline constexpr Person kUnregisteredPerson{"11010519491231002X", "", ""};',
        "",
        "// A registered enterprise buyer, and a well-formed number the server does not know.",
        'inline constexpr Enterprise kEnterprise{"%s", "%s"};' % (enterprises[0][0], enterprises[0][1]),
        'inline constexpr const char *kUnknownEnterprise = "91350100M000100Y43";',
        "",
        "// Vehicles by the path they exercise.",
        'inline constexpr const char *kDomesticCar = "%s";         // petrol saloon' % picked["kDomesticCar"][0][0],
        'inline constexpr const char *kOtherDomesticCar = "%s";' % picked["kDomesticCar"][1][0],
        'inline constexpr const char *kElectricCar = "%s";         // new-energy passenger car' % picked["kElectricCar"][0][0],
        'inline constexpr const char *kImportedCar = "%s";' % picked["kImportedCar"][0][0],
        'inline constexpr const char *kExemptionRecorded = "%s";   // record confirmed (%s)' % (picked["kExemptionRecorded"][0][0], picked["kExemptionRecorded"][0][18]),
        'inline constexpr const char *kExemptionPending = "%s";    // CG03 answers "ING" (%s)' % (picked["kExemptionPending"][0][0], picked["kExemptionPending"][0][18]),
        'inline constexpr const char *kExemptionUnrecorded = "%s"; // CG03 with its condition answers "Y"' % pending[0],
        'inline constexpr const char *kExemptionUnrecordedCondition = "%s";' % pending[18],
        'inline constexpr const char *kUnknownVin = "LZZ00000000000000";',
        "",
        "} // namespace vpt::seed",
        "",
    ]
    return "\n".join(lines)


def docs_sections():
    dealer_rows = ["| 纳税人识别号 | 登记序号 | 名称 | 授权码 | 全流程 | 省份 |", "|---|---|---|---|---|---|"]
    dealer_rows += ["| %s | %s | %s | %s | %s | %s |" % (d[0], d[2], d[1], d[3], d[4], d[5]) for d in dealers[:6]]
    buyers = ["Buyers registered as natural persons (identity verification answers their",
              "data): " + ", ".join("%s %s" % (p[0], p[2]) for p in persons[:6]) + ". Any other valid resident ID",
              "(for example 11010519491231002X) is an unregistered person: identity",
              "verification offers the registration (CG29), after which the person is known.",
              "Enterprises: " + ", ".join("%s %s" % (e[0], e[1]) for e in enterprises[:3]) + ".",
              "An unknown enterprise number (91350100M000100Y43) is answered as unknown."]
    vehicles_table = ["| 类别 | 车辆识别代码 | 厂牌 | 说明 |", "|---|---|---|---|"] + vehicle_rows
    return {"dealers": "\n".join(dealer_rows), "buyers": "\n".join(buyers), "vehicles": "\n".join(vehicles_table)}


def write(path, text):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


write("sandbox/seed.sql", "\n".join(seed) + "\n")
write("exchange/testing/SeedIdentities.h", header_text())
docs_path = os.path.join(ROOT, "docs/sandbox.md")
with open(docs_path, encoding="utf-8") as f:
    docs = f.read()
for name, text in docs_sections().items():
    pattern = re.compile(r"(<!-- seed:%s -->\n)(?:.*?\n)?(<!-- /seed:%s -->)" % (name, name), re.S)
    if not pattern.search(docs):
        raise SystemExit("docs/sandbox.md has no <!-- seed:%s --> section" % name)
    docs = pattern.sub(lambda m: m.group(1) + text + "\n" + m.group(2), docs)
write("docs/sandbox.md", docs)
