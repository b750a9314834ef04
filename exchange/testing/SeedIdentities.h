#pragma once
// The sandbox's seed identities that tests drive the client with, in one
// place. Written by sandbox/domain/GenerateSeed.py with sandbox/seed.sql;
// do not edit by hand (see docs/sandbox.md for the whole seed).

namespace vpt::seed {

struct Dealer {
    const char *nsrsbh;
    const char *nsrmc;
    const char *authCode;   // 授权码 for registering the dealer account
    bool fullProcess;       // the account carries the full-process flag
    const char *djxh;       // registration number (20 digits)
};

struct Person {
    const char *sfzjhm;     // resident identity card (type "201")
    const char *xm;
    const char *djxh;       // registration number; empty while unregistered
};

struct Enterprise {
    const char *nsrsbh;
    const char *nsrmc;
};

// Dealers with and without the full-process flag.
inline constexpr Dealer kFullProcessDealer{"91110105MA01D5K773", "北京远航汽车销售有限公司", "YH240501", true, "11110105000010000001"};
inline constexpr Dealer kPlainDealer{"91310115MA1FL2T824", "上海青山汽车贸易有限公司", "QS240502", false, "11310115000010000002"};
// The four dealers of the trainer's guide, one per province.
inline constexpr const char *kGuideDealers[] = {"91110105MA01D5K773", "91310115MA1FL2T824", "91440304MA5DQ3W1X5", "91510107MA61R8XU3K"};

// Registered natural persons: identity verification answers their data.
inline constexpr Person kRegisteredPerson{"110105198001010016", "张伟", "21110105000010000011"};
inline constexpr Person kOtherRegisteredPerson{"310115198506120026", "陈静", "21310115000010000012"};
// A valid resident ID the server does not know: verification offers registration.
inline constexpr Person kUnregisteredPerson{"11010519491231002X", "", ""};

// A registered enterprise buyer, and a well-formed number the server does not know.
inline constexpr Enterprise kEnterprise{"91110105MADKE1UY72", "北京华北物流有限公司"};
inline constexpr const char *kUnknownEnterprise = "91350100M000100Y43";

// Vehicles by the path they exercise.
inline constexpr const char *kDomesticCar = "LZX0YKRB8TH101505";         // petrol saloon
inline constexpr const char *kOtherDomesticCar = "LZX196AF5TE100112";
inline constexpr const char *kElectricCar = "LHA3PS936SD100861";         // new-energy passenger car
inline constexpr const char *kImportedCar = "WBA6LG93XSA101029";
inline constexpr const char *kExemptionRecorded = "LTK0Y19V1TH101421";   // record confirmed (05)
inline constexpr const char *kExemptionPending = "LTK1A3EAXRB101176";    // CG03 answers "ING" (04)
inline constexpr const char *kExemptionUnrecorded = "LTK0X0VS0SD101246"; // CG03 with its condition answers "Y"
inline constexpr const char *kExemptionUnrecordedCondition = "04";
inline constexpr const char *kUnknownVin = "LZZ00000000000000";

} // namespace vpt::seed
