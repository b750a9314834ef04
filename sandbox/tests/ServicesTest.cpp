// The services against one state: a filing needs a matching calculation and
// creates the tax due; payment, vouchers and certificates follow from it;
// voids undo it. Called straight through the service table.
#include "SandboxFixture.h"

#include "sandbox/domain/Ledger.h"

#include <set>

namespace {

// The buyer that every calculation and filing here names: the registered person's resident id,
// sent as nsrsbh.
constexpr const char *kBuyer = vpt::seed::kRegisteredPerson.sfzjhm;
// The cllx value the fixture's vehicle query filters on.
constexpr char kFuelCar[] = "K33";

// Each test starts logged in as the dealer, with params_ holding that session, and with vin_
// naming one domestic, non-new-energy vehicle without exemption. The helpers wrap the same buyer
// and invoice around a chosen vehicle, price and sums, so tests differ mainly by amounts and by
// today_.
class ServicesTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        params_ = "sessionId=" + Login(kDealer);
        // .at(0) throws, failing SetUp, when the seed holds no such vehicle.
        vin_ = db_->query("SELECT clsbdm FROM vehicles WHERE cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = ?1 LIMIT 1",
                          {kFuelCar})
                   .at(0)["clsbdm"];
    }

    // Builds the buyer, vehicle and invoice elements shared by calculation and filing. `sums` is
    // placed between the vehicle form and the invoice grid, so filings can add their totals. The
    // default invoice has a 12-digit code, an 8-digit number and the issue date 2026-01-05, the
    // date from which the tests expect the deadline of 2026-03-06.
    static std::string Group(const std::string &vin, const std::string &price, const std::string &sums,
                             const std::string &fpDm = "011002600111", const std::string &fphm = "00000001")
    {
        return std::string("<nsrxxForm><djxh>") + vpt::seed::kRegisteredPerson.djxh + "</djxh><nsrsbh>" + kBuyer
            + "</nsrsbh><nsrmc>张伟</nsrmc></nsrxxForm><clgzssbxxForm><clsbdh>" + vin
            + "</clsbdh><clgzdsxDm>1</clgzdsxDm><clgzsmjstjDm></clgzsmjstjDm><clgzssblxDm>1</clgzssblxDm></clgzssbxxForm>"
            + sums + "<fpcjGrid><fpcjGridlb><fpDm>" + fpDm + "</fpDm><jdcxstyfphm>" + fphm
            + "</jdcxstyfphm><fpkjrq>2026-01-05</fpkjrq><jdcxstyfpjg>" + price + "</jdcxstyfpjg></fpcjGridlb></fpcjGrid>";
    }

    // Asks CG30 for the tax. The jsrq sent is fixed, and a later test shows that the sandbox's own
    // today_ is used instead.
    Answer Calculate(const std::string &vin, const std::string &price, const std::string &fpDm = "011002600111",
                     const std::string &fphm = "00000001")
    {
        return Call("CG30", params_, "<taxML>" + Group(vin, price, "", fpDm, fphm) + "<jsrq>2026-01-20</jsrq></taxML>");
    }

    // Files through CG06 with the amounts the caller claims. The filing is accepted only when ynse
    // and yjjhj match the latest calculation.
    Answer File(const std::string &vin, const std::string &price, const std::string &ynse, const std::string &yjjhj,
                const std::string &fphm = "00000001")
    {
        return Call("CG06", params_,
                    "<taxML><clgzssbywbw><body><clgzssb>"
                        + Group(vin, price, "<clgzssbhzxxForm><ynse>" + ynse + "</ynse><yjjhj>" + yjjhj + "</yjjhj></clgzssbhzxxForm>",
                                "011002600111", fphm)
                        + "</clgzssb></body></clgzssbywbw><SBCgsSaveAffixVO><zsjgDm>11101050000</zsjgDm></SBCgsSaveAffixVO></taxML>");
    }

    // Expects a successful answer and returns its first file parsed. A missing or unparsable file
    // gives an empty Node, so paths read from it fail as "<missing ...>" instead of crashing.
    static vpt::xml::Node Doc(const Answer &answer)
    {
        EXPECT_EQ(answer.code, "0") << answer.message;
        if (answer.files.empty())
            return {};
        return vpt::xml::Parse(answer.files.front().content).value_or(vpt::xml::Node{});
    }

    // Follows the path one child at a time and returns the text at its end. The first step not
    // found is named in the result, so a failed comparison shows where the document differed.
    static std::string Text(const vpt::xml::Node &node, std::initializer_list<const char *> path)
    {
        const vpt::xml::Node *at = &node;
        for (const char *step : path) {
            at = at->child(step);
            if (!at)
                return "<missing " + std::string(step) + ">";
        }
        return at->text;
    }

    // Files `vin_` for 100,000.00: 10,000.00 due.
    void FileTheCar()
    {
        // Every expectation in this file has the tax at one tenth of the price, so 100,000.00
        // gives 10,000.00.
        ASSERT_EQ(Text(Doc(Calculate(vin_, "100000.00")), {"SBClgzsJsResVO", "SBCgsJsResVO", "yjjhj"}), "10000.00");
        ASSERT_EQ(Text(Doc(File(vin_, "100000.00", "10000.00", "10000.00")), {"SBFK", "FKDM"}), "0");
    }

    // Empty filter elements ask CG32 for all unpaid records and CG18 for all paid ones; each child
    // of the result is one record.
    vpt::xml::Node Unpaid() { return Doc(Call("CG32", params_, "<TaxML><request><gcrsbh></gcrsbh><clsbh></clsbh><jkrqq></jkrqq><jkrqz></jkrqz></request></TaxML>")); }
    vpt::xml::Node Paid() { return Doc(Call("CG18", params_, "<TaxML><request><gcrsbh></gcrsbh><clsbh></clsbh><jkrqq></jkrqq><jkrqz></jkrqz></request></TaxML>")); }

    std::string params_;
    std::string vin_;
};

TEST_F(ServicesTest, FilingNeedsTheCalculationItRepeats)
{
    // Filing with no calculation is refused with FKDM 1.
    EXPECT_EQ(Text(Doc(File(vin_, "100000.00", "10000.00", "10000.00")), {"SBFK", "FKDM"}), "1");
    Doc(Calculate(vin_, "100000.00"));
    // Sums that differ from the calculation are refused, with a message asking for a new
    // calculation.
    const auto changed = Doc(File(vin_, "100000.00", "9000.00", "9000.00"));
    EXPECT_EQ(Text(changed, {"SBFK", "FKDM"}), "1");
    EXPECT_EQ(Text(changed, {"SBFK", "FKXX"}), "申报数据与计税结果不一致，请重新【计税】后再申报。");
    EXPECT_EQ(Text(Doc(File(vin_, "100000.00", "10000.00", "10000.00")), {"SBFK", "FKDM"}), "0");
    // Calculated and filed again, the vehicle is refused with FKDM 2, and declarations still holds
    // one row.
    Doc(Calculate(vin_, "100000.00"));
    EXPECT_EQ(Text(Doc(File(vin_, "100000.00", "10000.00", "10000.00")), {"SBFK", "FKDM"}), "2");
    EXPECT_EQ(db_->query("SELECT * FROM declarations WHERE clsbdm = ?1", {vin_}).size(), 1u);
    // Once filed, the CG14 vehicle lookup answers reCode "101".
    const auto lookup = Doc(Call("CG14", params_, "<taxML><request><clsbh>" + vin_ + "</clsbh><jslx>01</jslx></request></taxML>"));
    EXPECT_EQ(Text(lookup, {"SBCgsClsbdhJkResVO", "reCode"}), "101");
}

TEST_F(ServicesTest, QrPaymentMakesTheTaxPaidAndTheVehicleCertifiable)
{
    FileTheCar();
    const auto unpaid = Unpaid();
    ASSERT_EQ(unpaid.children.size(), 1u);
    const auto &record = unpaid.children.front();
    // A fresh record owes the full tax and has no ticket in SPHM yet. Before payment, the CG33
    // certificate query answers reCode "2".
    EXPECT_EQ(record.childText("KKSE"), "10000.00");
    EXPECT_EQ(record.childText("SPHM"), "");
    EXPECT_EQ(Text(Doc(Call("CG33", params_, "<taxML><clsbdh>" + vin_ + "</clsbdh></taxML>")), {"SBCgsWszmffResVO", "reCode"}), "2");

    // CG31 issues a QR ticket for the record's djxh and zsxh. The record's SPHM then carries that
    // ticket, while nothing counts as paid yet.
    const auto request = Doc(Call("CG31", params_,
                                  "<CG31Request><djxh>" + record.childText("GCRDJXH") + "</djxh><nsrsbh>" + kBuyer
                                      + "</nsrsbh><je>10000.00</je><zsxh>" + record.childText("ZSXH")
                                      + "</zsxh></CG31Request>"));
    ASSERT_EQ(request.childText("sfcg"), "Y");
    const std::string ticket = Text(request, {"kkxx", "dzsphm"});
    EXPECT_EQ(Text(request, {"kkxx", "qrcodeinfo"}).substr(0, 4), "/9j/");   // Base64 of a JPEG's FF D8 FF
    EXPECT_EQ(Unpaid().children.front().childText("SPHM"), ticket);
    EXPECT_TRUE(Paid().children.empty());

    std::string message;
    ServiceContext context = Context();
    // SimulatePayment pays the ticket through the fixture's context. The record then moves from
    // the unpaid list to the paid list under the same ticket number.
    ASSERT_TRUE(SimulatePayment(context, ticket, message)) << message;
    EXPECT_TRUE(Unpaid().children.empty());
    const auto paid = Paid();
    ASSERT_EQ(paid.children.size(), 1u);
    EXPECT_EQ(paid.children.front().childText("DZSPHM"), ticket);
    // The CG19 voucher for the ticket shows one item with the amount paid.
    const auto voucher = Doc(Call("CG19", params_, "<CG19REQUEST><DJXH>" + record.childText("GCRDJXH") + "</DJXH><NSRSBH>"
                                                       + kBuyer + "</NSRSBH><DZSPHM>" + ticket + "</DZSPHM></CG19REQUEST>"));
    ASSERT_EQ(voucher.child("SPXXS")->children.size(), 1u);
    EXPECT_EQ(voucher.child("SPXXS")->children.front().childText("SJJE"), "10000.00");

    // Once paid, CG33 answers reCode "1" with status "0" and offers three certificate numbers; the
    // middle one is used.
    const auto query = Doc(Call("CG33", params_, "<taxML><clsbdh>" + vin_ + "</clsbdh></taxML>"));
    EXPECT_EQ(Text(query, {"SBCgsWszmffResVO", "reCode"}), "1");
    EXPECT_EQ(Text(query, {"SBCgsWszmffResVO", "SbCgsSbbxblsbJHVO", "cgssbzt"}), "0");
    const auto *offered = query.child("SBCgsWszmffResVO")->child("wszmhmSelGrid");
    ASSERT_EQ(offered->children.size(), 3u);
    const std::string number = offered->children[1].childText("code");
    auto save = [&](const std::string &wspzhm) {
        return Doc(Call("CG34", params_, "<taxML><sbcgswszmvo><clsbdh>" + vin_ + "</clsbdh><wspzhm>" + wspzhm
                                             + "</wspzhm></sbcgswszmvo></taxML>"));
    };
    // A number that was not offered is refused. The offered one is saved once with a PNG image,
    // and saving it again is refused.
    EXPECT_EQ(Text(save("999"), {"SBCgsWszmffSaveResVO", "saveBz"}), "0");
    const auto saved = save(number);
    EXPECT_EQ(Text(saved, {"SBCgsWszmffSaveResVO", "saveBz"}), "1");
    EXPECT_EQ(Text(saved, {"SBCgsWszmffSaveResVO", "ewtmc"}).substr(0, 4), "iVBO");   // PNG signature
    EXPECT_EQ(Text(save(number), {"SBCgsWszmffSaveResVO", "saveBz"}), "0");
    const auto issued = Doc(Call("CG33", params_, "<taxML><clsbdh>" + vin_ + "</clsbdh></taxML>"));
    // Once the certificate is saved, the status is "9" and it carries the saved number.
    EXPECT_EQ(Text(issued, {"SBCgsWszmffResVO", "SbCgsSbbxblsbJHVO", "cgssbzt"}), "9");
    EXPECT_EQ(Text(issued, {"SBCgsWszmffResVO", "SbCgsSbbxblsbJHVO", "wszmhm"}), number);

    auto voidIt = [&] {
        return Doc(Call("CG35", params_, "<taxML><SBCgsWszmCXVO><clsbdh>" + vin_ + "</clsbdh><wszmhm>" + number
                                             + "</wszmhm></SBCgsWszmCXVO></taxML>"))
            .childText("reCode");
    };
    // The first void succeeds and a repeat answers "N". The status returns to "0", and the voided
    // number is no longer offered.
    EXPECT_EQ(voidIt(), "Y");
    EXPECT_EQ(voidIt(), "N");
    const auto again = Doc(Call("CG33", params_, "<taxML><clsbdh>" + vin_ + "</clsbdh></taxML>"));
    EXPECT_EQ(Text(again, {"SBCgsWszmffResVO", "SbCgsSbbxblsbJHVO", "cgssbzt"}), "0");
    for (const auto &offer : again.child("SBCgsWszmffResVO")->child("wszmhmSelGrid")->children)
        EXPECT_NE(offer.childText("code"), number);
}

TEST_F(ServicesTest, VoidedTicketLeavesTheTaxDueWithoutTicketAndPaidTicketsStay)
{
    FileTheCar();
    const auto record = Unpaid().children.front();
    const std::string body = "<CG31Request><djxh>" + record.childText("GCRDJXH") + "</djxh><nsrsbh>" + kBuyer
        + "</nsrsbh><je>10000.00</je><zsxh>" + record.childText("ZSXH") + "</zsxh></CG31Request>";
    const std::string ticket = Text(Doc(Call("CG31", params_, body)), {"kkxx", "dzsphm"});
    const std::string voidBody = "<SZJS02Request><djxh>" + record.childText("GCRDJXH") + "</djxh><dzsphm>" + ticket + "</dzsphm></SZJS02Request>";
    // CG02 voids an unpaid ticket: the record loses its SPHM, and the voided ticket can no longer
    // be paid.
    EXPECT_EQ(Doc(Call("CG02", params_, voidBody)).childText("sfcg"), "Y");
    EXPECT_EQ(Unpaid().children.front().childText("SPHM"), "");
    std::string message;
    ServiceContext context = Context();
    EXPECT_FALSE(SimulatePayment(context, ticket, message));

    // A new request gives a different ticket. Once that one is paid, it cannot be voided, no
    // further ticket is issued, and exactly one paid record exists.
    const std::string second = Text(Doc(Call("CG31", params_, body)), {"kkxx", "dzsphm"});
    EXPECT_NE(second, ticket);
    ASSERT_TRUE(SimulatePayment(context, second, message));
    const std::string paidVoid = "<SZJS02Request><djxh>" + record.childText("GCRDJXH") + "</djxh><dzsphm>" + second + "</dzsphm></SZJS02Request>";
    EXPECT_EQ(Doc(Call("CG02", params_, paidVoid)).childText("sfcg"), "N");
    EXPECT_EQ(Doc(Call("CG31", params_, body)).childText("sfcg"), "N");
    EXPECT_EQ(Paid().children.size(), 1u);
}

TEST_F(ServicesTest, VoidingAnUnpaidFilingFreesTheVehicle)
{
    FileTheCar();
    const std::string body = std::string("<taxML><request><jxssbh></jxssbh><jxsdjxh></jxsdjxh><gcrsbh>") + kBuyer
        + "</gcrsbh><gcrdjxh></gcrdjxh><cjh>" + vin_ + "</cjh></request></taxML>";
    // CG04 voids the unpaid filing and its tax due. A second void finds nothing, and the vehicle
    // can be calculated and filed again.
    EXPECT_EQ(Call("CG04", params_, body).code, "0");
    EXPECT_TRUE(Unpaid().children.empty());
    EXPECT_EQ(Call("CG04", params_, body).code, "NOTFOUND");
    FileTheCar();   // declared again after the void
    EXPECT_EQ(Unpaid().children.size(), 1u);
}

TEST_F(ServicesTest, DeductionPaysAtOnce)
{
    FileTheCar();
    const auto record = Unpaid().children.front();
    const std::string body = "<KKXX><DJXH>" + record.childText("GCRDJXH") + "</DJXH><NSRSBH>" + kBuyer
        + "</NSRSBH><KKS><KK><JE>10000.00</JE><ZSXH>" + record.childText("ZSXH") + "</ZSXH></KK></KKS></KKXX>";
    // CG36 pays from the record at once, and the record appears among the paid ones. Repeating it
    // is refused with FKDM 1.
    const auto result = Doc(Call("CG36", params_, body));
    EXPECT_EQ(Text(result, {"KKFK", "FKDM"}), "0");
    EXPECT_EQ(Text(result, {"KKFK", "KKQK", "ZT"}), "0");
    EXPECT_EQ(Paid().children.size(), 1u);
    EXPECT_EQ(Text(Doc(Call("CG36", params_, body)), {"KKFK", "FKDM"}), "1");
}

// A late filing pays 10,000.00 of tax and 70.00 of late fee; the refund
// gives back the tax only.
TEST_F(ServicesTest, RefundReturnsTheTaxButNotTheLateFee)
{
    today_ = CivilDate::FromYmd(2026, 3, 20);   // 14 days after the deadline of 03-06
    // The expected fees fit 0.05% of the tax per late day: 10,000.00 × 0.0005 × 14 days = 70.00.
    ASSERT_EQ(Text(Doc(Calculate(vin_, "100000.00")), {"SBClgzsJsResVO", "SBCgsJsResVO", "znj"}), "70.00");
    ASSERT_EQ(Text(Doc(File(vin_, "100000.00", "10000.00", "10070.00")), {"SBFK", "FKDM"}), "0");
    const auto record = Unpaid().children.front();
    // The tax due carries the tax plus the late fee.
    ASSERT_EQ(record.childText("KKSE"), "10070.00");
    const auto paid = Doc(Call("CG36", params_,
                               "<KKXX><DJXH>" + record.childText("GCRDJXH") + "</DJXH><NSRSBH>" + kBuyer
                                   + "</NSRSBH><KKS><KK><JE>10070.00</JE><ZSXH>" + record.childText("ZSXH")
                                   + "</ZSXH></KK></KKS></KKXX>"));
    ASSERT_EQ(Text(paid, {"KKFK", "KKQK", "ZT"}), "0");

    today_ = CivilDate::FromYmd(2026, 3, 26);
    std::string refund = "<taxML>" + Group(vin_, "100000.00", "") + "</taxML>";
    // Changes clgzssblxDm from 1 to 2, which makes the same group a refund. 15 is the length of
    // "<clgzssblxDm>1<".
    refund.replace(refund.find("<clgzssblxDm>1<"), 15, "<clgzssblxDm>2<");
    const auto sums = Doc(Call("CG30", params_, refund));
    const auto *form = sums.child("SBClgzsJsResVO")->child("SBCgsClsbdhJkResVO")->child("clgzssbywbw")->child("body")
                           ->child("clgzssb")->child("clgzssbhzxxForm");
    ASSERT_NE(form, nullptr);
    // The refund is the tax of 10,000.00, not the 10,070.00 paid, and it shows as a negative
    // amount still to settle.
    EXPECT_EQ(form->childText("sqtsje"), "10000.00");
    EXPECT_EQ(form->childText("ybtse"), "-10000.00");

    // Filed, the refund marks the paid record: the same payment is not
    // refunded a second time.
    std::string filing = "<taxML><clgzssbywbw><body><clgzssb>"
        + Group(vin_, "100000.00", "<clgzssbhzxxForm><ynse>" + form->childText("ynse") + "</ynse><yjjhj>"
                                       + form->childText("yjjhj") + "</yjjhj></clgzssbhzxxForm>")
        + "</clgzssb></body></clgzssbywbw></taxML>";
    // The filing gets the same swap, so the refund is filed rather than only calculated.
    filing.replace(filing.find("<clgzssblxDm>1<"), 15, "<clgzssblxDm>2<");
    ASSERT_EQ(Text(Doc(Call("CG06", params_, filing)), {"SBFK", "FKDM"}), "0");
    // Filing the refund stamps the paid record with today_.
    EXPECT_EQ(db_->query("SELECT refunded_on FROM tax_due").at(0)["refunded_on"], "2026-03-26");
    // With the record stamped, a second refund calculation is refused with CALC, and the message
    // names the date of the first refund.
    const Answer second = Call("CG30", params_, refund);
    EXPECT_EQ(second.code, "CALC");
    EXPECT_EQ(second.message, "该车已缴纳的车辆购置税已于2026-03-26申报退税，不能重复退税。");
}

// Filed in time with 20,000.00 of tax (deadline 2026-03-06), paid 135 days
// after the deadline: the late fee of 1,350.00 is charged at payment, and
// the paid record and voucher show what was paid.
class LateFeeUntilPayment : public ServicesTest, public testing::WithParamInterface<const char *> {
protected:
    // Pays the one unpaid record with `je` on today_; the ticket, or empty
    // when the payment was refused.
    std::string Pay(const std::string &je)
    {
        // The test expects exactly one unpaid record; .at(0) throws when there is none.
        const auto record = Unpaid().children.at(0);
        // The parameter picks the payment path: "deduction" pays at once through CG36 and returns
        // DZSPHM when ZT is "0". Any other value requests a QR ticket through CG31 and pays it
        // with SimulatePayment.
        if (std::string(GetParam()) == "deduction") {
            const auto result = Doc(Call("CG36", params_,
                                         "<KKXX><DJXH>" + record.childText("GCRDJXH") + "</DJXH><NSRSBH>" + kBuyer
                                             + "</NSRSBH><KKS><KK><JE>" + je + "</JE><ZSXH>" + record.childText("ZSXH")
                                             + "</ZSXH></KK></KKS></KKXX>"));
            return Text(result, {"KKFK", "KKQK", "ZT"}) == "0" ? Text(result, {"KKFK", "KKQK", "DZSPHM"}) : std::string();
        }
        const auto request = Doc(Call("CG31", params_,
                                      "<CG31Request><djxh>" + record.childText("GCRDJXH") + "</djxh><nsrsbh>" + kBuyer
                                          + "</nsrsbh><je>" + je + "</je><zsxh>" + record.childText("ZSXH") + "</zsxh></CG31Request>"));
        if (request.childText("sfcg") != "Y")
            return {};
        // The ticket must be issued for exactly the amount asked.
        EXPECT_EQ(Text(request, {"kkxx", "je"}), je);
        std::string message;
        ServiceContext context = Context();
        const std::string ticket = Text(request, {"kkxx", "dzsphm"});
        return SimulatePayment(context, ticket, message) ? ticket : std::string();
    }
};

TEST_P(LateFeeUntilPayment, IsChargedToTheDayOfPayment)
{
    // Calculated on the day the fixture starts with, before the deadline, so no fee is due.
    ASSERT_EQ(Text(Doc(Calculate(vin_, "200000.00")), {"SBClgzsJsResVO", "SBCgsJsResVO", "znj"}), "0.00");
    ASSERT_EQ(Text(Doc(File(vin_, "200000.00", "20000.00", "20000.00")), {"SBFK", "FKDM"}), "0");
    EXPECT_EQ(Unpaid().children.at(0).childText("KKSE"), "20000.00");
    // Before the deadline JKQX is "1"; after it, the same record shows "2".
    EXPECT_EQ(Unpaid().children.at(0).childText("JKQX"), "1");

    // 2026-03-06 to 2026-07-19 is 135 days, and 20,000.00 × 0.0005 × 135 = 1,350.00. The unpaid
    // record shows that amount added to the tax.
    today_ = CivilDate::FromYmd(2026, 7, 19);
    const auto unpaid = Unpaid().children.at(0);
    EXPECT_EQ(unpaid.childText("KKSE"), "21350.00");
    EXPECT_EQ(unpaid.childText("JKQX"), "2");
    EXPECT_EQ(Pay("20000.00"), "");   // the tax without the fee is not accepted
    const std::string ticket = Pay("21350.00");
    ASSERT_FALSE(ticket.empty());

    const auto paid = Paid().children.at(0);
    EXPECT_EQ(paid.childText("KKSE"), "21350.00");
    EXPECT_EQ(paid.childText("DZSPHM"), ticket);
    const auto voucher = Doc(Call("CG19", params_, "<CG19REQUEST><DJXH>" + paid.childText("GCRDJXH") + "</DJXH><NSRSBH>" + kBuyer
                                                       + "</NSRSBH><DZSPHM>" + ticket + "</DZSPHM></CG19REQUEST>"));
    EXPECT_EQ(voucher.child("SPXXS")->children.at(0).childText("SJJE"), "21350.00");
    // The fee charged at payment is stored on the tax due.
    EXPECT_EQ(db_->query("SELECT znj FROM tax_due").at(0)["znj"], "1350.00");
}

// Each test body runs once per payment path: "qr" and "deduction".
INSTANTIATE_TEST_SUITE_P(Sandbox, LateFeeUntilPayment, testing::Values("qr", "deduction"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A QR ticket holds the late fee of the day it was issued: the next day it
// is not paid, and a new request replaces it with the new amount.
TEST_F(ServicesTest, QrTicketOfAnEarlierDayIsNotPaid)
{
    today_ = CivilDate::FromYmd(2026, 3, 16);   // ten days late: 50.00 on 10,000.00
    // The amount due is 10,000.00 plus 10 days at 5.00 per day.
    ASSERT_EQ(Text(Doc(Calculate(vin_, "100000.00")), {"SBClgzsJsResVO", "SBCgsJsResVO", "yjjhj"}), "10050.00");
    ASSERT_EQ(Text(Doc(File(vin_, "100000.00", "10000.00", "10050.00")), {"SBFK", "FKDM"}), "0");
    const auto record = Unpaid().children.front();
    auto request = [&](const char *je) {
        return Doc(Call("CG31", params_, "<CG31Request><djxh>" + record.childText("GCRDJXH") + "</djxh><nsrsbh>" + kBuyer
                                             + "</nsrsbh><je>" + je + "</je><zsxh>" + record.childText("ZSXH")
                                             + "</zsxh></CG31Request>"));
    };
    const std::string first = Text(request("10050.00"), {"kkxx", "dzsphm"});
    // The next day is eleven days late, so 10,055.00 is due; the earlier day's ticket is refused,
    // and a new request replaces it.
    today_ = CivilDate::FromYmd(2026, 3, 17);
    std::string message;
    ServiceContext context = Context();
    EXPECT_FALSE(SimulatePayment(context, first, message));
    EXPECT_EQ(message, "该税票已过期（仅限开具当日缴款），请重新发起缴款。");
    const auto again = request("10055.00");
    ASSERT_EQ(again.childText("sfcg"), "Y");
    const std::string second = Text(again, {"kkxx", "dzsphm"});
    EXPECT_NE(second, first);
    EXPECT_TRUE(SimulatePayment(context, second, message)) << message;
    // The paid record shows the amount of the newer ticket.
    EXPECT_EQ(Paid().children.at(0).childText("KKSE"), "10055.00");
}

// The hidden acceptance date a client sends is not believed: the late fee
// runs to the sandbox's own day.
TEST_F(ServicesTest, CalculationCountsTheLateFeeToTheSandboxDayNotTheRequestDate)
{
    today_ = CivilDate::FromYmd(2026, 7, 19);
    // If the jsrq sent were used, a date before the deadline would give no fee. The 1,350.00
    // expected is the fee up to today_.
    const auto sums = Doc(Call("CG30", params_, "<taxML>" + Group(vin_, "200000.00", "") + "<jsrq>2026-03-01</jsrq></taxML>"));
    EXPECT_EQ(Text(sums, {"SBClgzsJsResVO", "SBCgsJsResVO", "znj"}), "1350.00");
    EXPECT_EQ(Text(sums, {"SBClgzsJsResVO", "SBCgsJsResVO", "yjjhj"}), "21350.00");
    // A calculation of an earlier day no longer matches the filing.
    today_ = CivilDate::FromYmd(2026, 7, 20);
    // A day later the fee has grown by one day, so the earlier sums no longer match and the filing
    // is refused.
    EXPECT_EQ(Text(Doc(File(vin_, "200000.00", "20000.00", "21350.00")), {"SBFK", "FKDM"}), "1");
}

// An import's obligation arises on the customs document's date (gzrq), not
// on the invoice date the client fills with the day of entry.
TEST_F(ServicesTest, ImportTakesItsObligationDateFromThePurchaseDate)
{
    today_ = CivilDate::FromYmd(2026, 3, 20);
    const std::string vin = db_->query("SELECT clsbdm FROM vehicles WHERE cdsx = '2' AND xnyqclx = '' AND mszg = '' LIMIT 1").at(0)["clsbdm"];
    // The customs date gzrq is 2026-01-05, while the invoice date is the day of entry. The tax
    // base is the customs value plus duty plus consumption tax: 300,000.00 + 45,000.00 + 38,333.33
    // = 383,333.33, of which one tenth is 38,333.33.
    const std::string request = std::string("<taxML><nsrxxForm><nsrsbh>") + kBuyer + "</nsrsbh></nsrxxForm><clgzssbxxForm><clsbdh>" + vin
        + "</clsbdh><clgzdsxDm>2</clgzdsxDm><clgzssblxDm>1</clgzssblxDm><gzrq>2026-01-05</gzrq><gswsjg>300000.00</gswsjg>"
          "<gsje>45000.00</gsje><xfsse>38333.33</xfsse></clgzssbxxForm><fpcjGrid><fpcjGridlb><fpkjrq>2026-03-20</fpkjrq>"
          "</fpcjGridlb></fpcjGrid></taxML>";
    const auto sums = Doc(Call("CG30", params_, request));
    EXPECT_EQ(Text(sums, {"SBClgzsJsResVO", "SBCgsJsResVO", "xjqxrq"}), "2026-03-06");
    EXPECT_EQ(Text(sums, {"SBClgzsJsResVO", "SBCgsJsResVO", "ynse"}), "38333.33");
    // 38,333.33 × 0.0005 × 14 ≈ 268.33.
    EXPECT_EQ(Text(sums, {"SBClgzsJsResVO", "SBCgsJsResVO", "znj"}), "268.33");   // 14 days late
}

// One invoice code and number pair, and whether the calculation should accept it.
struct InvoiceCase {
    const char *label;
    const char *fpDm;
    const char *fphm;
    bool accepted;
};

void PrintTo(const InvoiceCase &c, std::ostream *os) { *os << c.label; }

class InvoiceShape : public ServicesTest, public testing::WithParamInterface<InvoiceCase> {};

// A domestic purchase needs a paper invoice (12-digit code, 8-digit number)
// or a fully digital one (no code, 20-digit number); anything else is
// refused with the rule, at the calculation and again at the filing.
TEST_P(InvoiceShape, IsCheckedBeforeTheTaxIsCalculated)
{
    const InvoiceCase &c = GetParam();
    // The invoice shape is checked by the calculation itself, so a refused shape never produces
    // sums.
    const Answer answer = Calculate(vin_, "100000.00", c.fpDm, c.fphm);
    if (c.accepted) {
        EXPECT_EQ(answer.code, "0") << answer.message;
        return;
    }
    EXPECT_EQ(answer.code, "CALC");
    // The refusal must describe both accepted shapes, paper and fully digital.
    EXPECT_NE(answer.message.find("发票代码为12位数字、发票号码为8位数字"), std::string::npos) << answer.message;
    EXPECT_NE(answer.message.find("发票号码为20位数字"), std::string::npos) << answer.message;
}

// Only the two complete shapes are accepted. Every mix of them, a missing invoice, a code one
// digit short and a number containing a letter are refused.
INSTANTIATE_TEST_SUITE_P(Sandbox, InvoiceShape, testing::Values(
    InvoiceCase{"PaperInvoice", "011002600111", "00012345", true},
    InvoiceCase{"FullyDigitalInvoice", "", "26112000000012345678", true},
    InvoiceCase{"LettersAndShortNumbers", "ABC", "1", false},
    InvoiceCase{"NoInvoiceAtAll", "", "", false},
    InvoiceCase{"PaperCodeWithDigitalNumber", "011002600111", "26112000000012345678", false},
    InvoiceCase{"NoCodeWithPaperNumber", "", "00012345", false},
    InvoiceCase{"CodeOfElevenDigits", "01100260011", "00012345", false},
    InvoiceCase{"NumberWithALetter", "011002600111", "0001234A", false}),
    [](const testing::TestParamInfo<InvoiceCase> &info) { return std::string(info.param.label); });

TEST_F(ServicesTest, AnInvoiceServesOneVehicle)
{
    FileTheCar();
    const std::string other = db_->query("SELECT clsbdm FROM vehicles WHERE cdsx = '1' AND xnyqclx = '' AND mszg = '' "
                                         "AND clsbdm <> ?1 LIMIT 1",
                                         {vin_})
                                  .at(0)["clsbdm"];
    // Another vehicle named with the filed car's default invoice is refused, with a message that
    // names the invoice number.
    const Answer reused = Calculate(other, "100000.00");
    EXPECT_EQ(reused.code, "CALC");
    EXPECT_EQ(reused.message, "发票号码00000001已用于其他车辆的申报：一张机动车销售统一发票只能申报一辆车。");
    // The same vehicle may be calculated again with its own invoice.
    EXPECT_EQ(Calculate(vin_, "100000.00").code, "0");
    // Voided, the filing frees its invoice.
    EXPECT_EQ(Call("CG04", params_, std::string("<taxML><request><gcrsbh>") + kBuyer + "</gcrsbh><cjh>" + vin_ + "</cjh></request></taxML>").code,
              "0");
    // After CG04 voids the filing, the other vehicle can use that invoice.
    EXPECT_EQ(Calculate(other, "100000.00").code, "0");
}

TEST_F(ServicesTest, VehicleLookupGivesTheDeadlineOnceKnown)
{
    // Reads xjrq from the CG14 vehicle lookup for vin_.
    auto xjrq = [&] {
        return Doc(Call("CG14", params_, "<taxML><request><clsbh>" + vin_ + "</clsbh><jslx>01</jslx></request></taxML>"))
            .childText("xjrq");
    };
    // The deadline is empty until a calculation fixes it, and filing leaves it unchanged.
    EXPECT_EQ(xjrq(), "");
    Doc(Calculate(vin_, "100000.00"));
    EXPECT_EQ(xjrq(), "2026-03-06");
    FileTheCar();
    EXPECT_EQ(xjrq(), "2026-03-06");
}

// One buyer to verify: the document type, the number, the name sent, and the expected registration
// state djzt.
struct BuyerCase {
    const char *label;
    const char *sfzjlx;
    const char *id;
    const char *name;
    const char *djzt;
};

// Test names and failures show the case by its label.
void PrintTo(const BuyerCase &c, std::ostream *os) { *os << c.label; }

class BuyerVerification : public ServicesTest, public testing::WithParamInterface<BuyerCase> {};

TEST_P(BuyerVerification, AnswersRegistrationState)
{
    const BuyerCase &c = GetParam();
    // The same number is sent both as nsrsbh and as sfzjhm.
    const auto doc = Doc(Call("CG28", params_,
                              std::string("<taxML><Request><nsrsbh>") + c.id + "</nsrsbh><nsrmc>" + c.name + "</nsrmc><sfzjlx>"
                                  + c.sfzjlx + "</sfzjlx><sfzjhm>" + c.id + "</sfzjhm></Request></taxML>"));
    // A registered buyer with a matching name answers "0". A wrong name or an unknown enterprise
    // answers "1", and the unregistered person answers "2".
    EXPECT_EQ(Text(doc, {"response", "fkxx", "djzt"}), c.djzt);
    ASSERT_NE(doc.child("response"), nullptr);
    const auto *nsrxx = doc.child("response")->child("nsrxx");
    ASSERT_NE(nsrxx, nullptr);
    // djxh is filled only when djzt is "0".
    EXPECT_EQ(nsrxx->childText("djxh").empty(), std::string(c.djzt) != "0");
}

// Persons are sent with sfzjlx "201"; dealers and enterprises, identified by credit codes, with
// "101".
INSTANTIATE_TEST_SUITE_P(Sandbox, BuyerVerification, testing::Values(
    BuyerCase{"RegisteredPerson", "201", vpt::seed::kRegisteredPerson.sfzjhm, vpt::seed::kRegisteredPerson.xm, "0"},
    BuyerCase{"RegisteredDealer", "101", vpt::seed::kFullProcessDealer.nsrsbh, vpt::seed::kFullProcessDealer.nsrmc, "0"},
    BuyerCase{"RegisteredEnterprise", "101", vpt::seed::kEnterprise.nsrsbh, vpt::seed::kEnterprise.nsrmc, "0"},
    BuyerCase{"WrongName", "201", vpt::seed::kRegisteredPerson.sfzjhm, "李四", "1"},
    BuyerCase{"UnregisteredPerson", "201", vpt::seed::kUnregisteredPerson.sfzjhm, "王五", "2"},
    BuyerCase{"UnknownEnterprise", "101", vpt::seed::kUnknownEnterprise, "某公司", "1"}),
    [](const testing::TestParamInfo<BuyerCase> &info) { return std::string(info.param.label); });

// One buyer number for the calculation, and whether it should be taken.
struct IdentityCase {
    const char *label;
    const char *buyer;
    bool taken;
};

void PrintTo(const IdentityCase &c, std::ostream *os) { *os << c.label; }

class BuyerIdentity : public ServicesTest, public testing::WithParamInterface<IdentityCase> {};

// A calculation, and so a filing, names its buyer by number: a registered
// taxpayer or a number that passes its check is taken; anything else is
// refused before it can name tax due or an answer file.
TEST_P(BuyerIdentity, IsARegisteredTaxpayerOrAValidNumber)
{
    const IdentityCase &c = GetParam();
    std::string group = Group(vin_, "100000.00", "");
    // Replaces the first occurrence of kBuyer, the nsrsbh in nsrxxForm, and leaves djxh as it was.
    // Escape keeps any XML-special characters as text.
    group.replace(group.find(kBuyer), std::string_view(kBuyer).size(), vpt::xml::Escape(c.buyer));
    const Answer answer = Call("CG30", params_, "<taxML>" + group + "</taxML>");
    EXPECT_EQ(answer.code, c.taken ? "0" : "CALC") << answer.message;
    if (!c.taken) {
        EXPECT_NE(answer.message.find("无效"), std::string::npos) << answer.message;
    }
    // A calculation row is stored only for a buyer that is taken, so a refusal leaves nothing
    // behind.
    EXPECT_EQ(db_->query("SELECT 1 FROM calculations WHERE buyer = ?1", {c.buyer}).size(), c.taken ? 1u : 0u);
}

// Numbers without registration are taken when their check character is right. A path, a wrong
// check character, or a letter not used in credit codes ('O' in place of '0') is refused.
INSTANTIATE_TEST_SUITE_P(Sandbox, BuyerIdentity, testing::Values(
    IdentityCase{"RegisteredPerson", vpt::seed::kRegisteredPerson.sfzjhm, true},
    IdentityCase{"RegisteredDealer", vpt::seed::kPlainDealer.nsrsbh, true},
    IdentityCase{"UnregisteredResidentId", vpt::seed::kUnregisteredPerson.sfzjhm, true},
    IdentityCase{"UnregisteredCreditCode", vpt::seed::kUnknownEnterprise, true},
    IdentityCase{"PathInsteadOfANumber", "../../../../tmp/PWNED", false},
    IdentityCase{"ResidentIdWithWrongCheck", "110105198001010017", false},
    IdentityCase{"CreditCodeWithWrongCheck", "91350100M000100Y44", false},
    IdentityCase{"CreditCodeWithLetterOutsideItsAlphabet", "91350100M0001O0Y43", false}),
    [](const testing::TestParamInfo<IdentityCase> &info) { return std::string(info.param.label); });

// Whatever the request names, an answer file's name is one plain name that
// cannot lead a client out of its folder.
TEST_F(ServicesTest, AnswerFileNamesStayPlainWhateverTheRequestNames)
{
    // Each '.', '/', '\\' and ':' becomes '_'. "../../x/y\\z:w" therefore gives six underscores
    // and then x_y_z_w, after the "taxML_CG14_" prefix.
    EXPECT_EQ(AnswerFileName("CG14", "../../x/y\\z:w"), "taxML_CG14_______x_y_z_w.xml");
    EXPECT_EQ(AnswerFileName("CG28", "LZX0YKRB8TH101505"), "taxML_CG28_LZX0YKRB8TH101505.xml");
    // A path in both number fields still yields one flat file name: nine underscores for
    // "../../../", then etc_PWNED.
    const Answer answer = Call("CG28", params_,
                               "<taxML><Request><nsrsbh>../../../etc/PWNED</nsrsbh><nsrmc>x</nsrmc><sfzjlx>101</sfzjlx>"
                               "<sfzjhm>../../../etc/PWNED</sfzjhm></Request></taxML>");
    ASSERT_EQ(answer.files.size(), 1u) << answer.message;
    EXPECT_EQ(answer.files.front().name, "taxML_CG28__________etc_PWNED.xml");
}

// Whatever arrives, every service answers: a file or a refusal, never a crash
// or a half-written state.
TEST_F(ServicesTest, EveryServiceSurvivesMalformedBodies)
{
    // Bodies with missing elements, an oversized field, text shaped like SQL, and a negative or
    // non-numeric amount.
    const std::vector<std::string> bodies = {
        "<taxML/>", "<x><request><clsbh>" + std::string(5000, 'A') + "</clsbh></request></x>",
        "<taxML><request><clsbh>'; DROP TABLE vehicles; --</clsbh><jslx>01</jslx></request></taxML>",
        "<CG31Request><je>-1</je><zsxh>1 OR 1=1</zsxh></CG31Request>", "<KKXX><KKS><KK><JE>abc</JE></KK></KKS></KKXX>"};
    const auto before = db_->query("SELECT count(*) AS n FROM vehicles").front()["n"];
    // Every service except login is sent each body with a live session.
    for (const ServiceEntry &entry : ServiceTable()) {
        if (entry.code == "login")
            continue;
        for (const std::string &body : bodies) {
            Answer answer = Call(std::string(entry.code), params_, body);
            // Each answer must succeed or explain its refusal; an empty message on a failure
            // counts as an error.
            EXPECT_TRUE(answer.code == "0" || !answer.message.empty()) << entry.code << " " << body;
        }
    }
    // The vehicle count must be unchanged and no declaration created, so no malformed body may
    // have changed stored data.
    EXPECT_EQ(db_->query("SELECT count(*) AS n FROM vehicles").front()["n"], before);
    EXPECT_TRUE(db_->query("SELECT * FROM declarations").empty());
}

} // namespace
