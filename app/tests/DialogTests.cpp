// The skinned dialogs, the wait window and its animator, driven as a user
// would: real modal dialogs answered by key and mouse from their own loop.
#include "app/kit/SkinDialogService.h"
#include "app/kit/TImageButton.h"
#include "app/kit/TZeviAnimator.h"
#include "app/kit/Tfrm_MsgDlg.h"
#include "app/kit/Tfrm_Status.h"
#include "app/tests/AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace vpt::test {
namespace {

// The label shows its whole text: nothing is clipped at its edges, and the
// label lies inside the dialog above the buttons.
void ExpectWholeTextVisible(const Tfrm_MsgDlg &dlg)
{
    // Controls are found by object name, so renaming lblMsg or sBtnLeft in the dialog breaks these
    // checks.
    auto *label = dlg.findChild<QLabel *>("lblMsg");
    ASSERT_NE(label, nullptr);
    // With word wrap, the needed height is what the text takes at the label's current width.
    // Without it, the size hint is used, so one line too long for the label shows up as a width
    // overflow.
    const QSize need = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                         : label->sizeHint();
    EXPECT_LE(need.width(), label->width()) << label->text().toStdString();
    EXPECT_LE(need.height(), label->height());
    EXPECT_TRUE(dlg.rect().contains(label->geometry()));
    auto *button = dlg.findChild<QAbstractButton *>("sBtnLeft");
    EXPECT_LE(label->geometry().bottom(), button->geometry().top());
    EXPECT_TRUE(dlg.rect().contains(button->geometry()));
}

struct SizingCase {
    const char *name;
    QString text;
    bool wider;
    bool taller;
};

// Gives gtest a readable name for each case instead of a byte dump of the struct.
void PrintTo(const SizingCase &c, std::ostream *os) { *os << c.name; }

// The same fixture also serves the TEST_F below, which never calls GetParam.
class MsgDlgSizing : public WindowTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(MsgDlgSizing, GrowsSoTheWholeTextShows)
{
    const SizingCase &c = GetParam();
    Tfrm_MsgDlg dlg(Tfrm_MsgDlg::Mode::Info, c.text);
    dlg.show();
    ExpectWholeTextVisible(dlg);
    // 340 and 120 are the widths and heights the test treats as not grown. For example,
    // "SeveralLines" must exceed 120 in height but stay at or under 340 in width.
    EXPECT_EQ(dlg.width() > 340, c.wider) << dlg.width();
    EXPECT_EQ(dlg.height() > 120, c.taller) << dlg.height();
    // However long the text, the dialog stays on the screen.
    EXPECT_LE(dlg.width(), QApplication::primaryScreen()->availableGeometry().width());
    dlg.close();
}

// The last argument names each instance after its case, e.g.
// Texts/MsgDlgSizing.GrowsSoTheWholeTextShows/LongLine. ServerEssay repeats a phrase 40 times,
// enough to need both more width and wrapping.
INSTANTIATE_TEST_SUITE_P(
    Texts, MsgDlgSizing,
    ::testing::Values(
        SizingCase{"Short", QStringLiteral("数据库连接失败。"), false, false},
        SizingCase{"LongLine", QStringLiteral("您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。"), true, false},
        SizingCase{"SeveralLines", QStringLiteral("第一行\n第二行\n第三行\n第四行"), false, true},
        SizingCase{"ServerEssay", QStringLiteral("税务机关返回：").repeated(40), true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MsgDlgSizing, ConfirmationButtonsSitSideBySideInTheWindow)
{
    Tfrm_MsgDlg dlg(Tfrm_MsgDlg::Mode::Confirm, QStringLiteral("是否删除？"));
    dlg.show();
    auto *left = dlg.findChild<QAbstractButton *>("sBtnLeft");
    auto *right = dlg.findChild<QAbstractButton *>("sBtnRight");
    EXPECT_TRUE(right->isVisible());
    // right() is the left button's last pixel column, so +1 is the first column past it and the
    // right button must start 15 pixels after that.
    EXPECT_EQ(left->geometry().right() + 1 + 15, right->x());
    EXPECT_TRUE(dlg.rect().contains(right->geometry()));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("确认信息"));
    dlg.close();
}

// How the user leaves a confirmation, and what AskConfirm then answers.
struct AnswerCase {
    const char *name;
    std::function<void(QWidget *)> act;
    bool expected;
};

void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.name; }

class ConfirmAnswers : public WindowTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmAnswers, OnlyTheAffirmativeButtonSaysYes)
{
    // Replaces the scripted service from SetUp with the real skinned one, so AskConfirm shows an
    // actual modal dialog.
    setDialogService(std::make_unique<SkinDialogService>());
    QString caption;
    // This must be registered before AskConfirm, which blocks in the dialog's own loop; the timer
    // acts from inside that loop.
    WhenModalShown([&caption, act = GetParam().act](QWidget *dlg) {
        caption = dlg->windowTitle();
        act(dlg);
    });
    EXPECT_EQ(AskConfirm(QStringLiteral("确认要作废该申报表吗？")), GetParam().expected);
    EXPECT_EQ(caption, QStringLiteral("确认信息"));
}

// Of the five ways out, only the left button and Return answer yes, so Return must land on the
// affirmative button.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConfirmAnswers,
    ::testing::Values(
        AnswerCase{"AffirmativeButton",
                   [](QWidget *d) { QTest::mouseClick(d->findChild<QWidget *>("sBtnLeft"), Qt::LeftButton); }, true},
        AnswerCase{"EnterOnAffirmative", [](QWidget *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        AnswerCase{"NegativeButton",
                   [](QWidget *d) { QTest::mouseClick(d->findChild<QWidget *>("sBtnRight"), Qt::LeftButton); }, false},
        AnswerCase{"Escape", [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        AnswerCase{"ClosePicture",
                   [](QWidget *d) { QTest::mouseClick(d->findChild<QWidget *>("img_Close"), Qt::LeftButton); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfirmAnswers, InformationDialogShowsItsCaptionAndMovesTheFocusAfterwards)
{
    setDialogService(std::make_unique<SkinDialogService>());
    QWidget host;
    host.setObjectName("host");
    // Labels take no focus by default; StrongFocus lets ShowInfo's focus target actually receive
    // it.
    auto *target = new QLabel(&host);
    target->setFocusPolicy(Qt::StrongFocus);
    host.show();
    QString caption, text;
    WhenModalShown([&](QWidget *dlg) {
        caption = dlg->windowTitle();
        text = dlg->findChild<QLabel *>("lblMsg")->text();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    ShowInfo(QStringLiteral("登录密码错误。"), target);
    EXPECT_EQ(caption, QStringLiteral("提示信息"));
    EXPECT_EQ(text.trimmed(), QStringLiteral("登录密码错误。"));
    // The focus check waits rather than reading at once, so a focus move made through posted
    // events after the dialog's loop ends still counts.
    EXPECT_TRUE(WaitFor([&] { return host.focusWidget() == target; }));
    host.close();
}

using WaitWindow = WindowTest;

TEST_F(WaitWindow, SecondShowWaitOnlyChangesTheTextAndOneHideWaitRemovesIt)
{
    setDialogService(std::make_unique<SkinDialogService>());
    // Two ShowWait calls in a row must leave one window, carrying the later text.
    ShowWait(QStringLiteral("数据发送中，请稍候"));
    ShowWait(QStringLiteral("基本信息下载中，请稍候"));
    EXPECT_EQ(VisibleTopLevels(), QStringList{"vpt::Tfrm_Status"});
    Tfrm_Status *status = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<Tfrm_Status *>(w))
            status = s;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->statusText(), QStringLiteral("基本信息下载中，请稍候"));
    EXPECT_EQ(status->size(), QSize(276, 71));
    ASSERT_NE(status->animator(), nullptr);
    EXPECT_TRUE(status->animator()->Animate());
    EXPECT_EQ(status->animator()->Delay(), 130);
    HideWait();
    // The wait window may be removed by deleteLater, so deferred deletions are flushed before
    // counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int statusWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        statusWindows += qobject_cast<Tfrm_Status *>(w) ? 1 : 0;
    EXPECT_EQ(statusWindows, 0);
    // Comes after the count check and must not fail when no wait window exists.
    HideWait(); // harmless without a wait window
}

TEST(Animator, CyclesFramesAndPausesOnceAfterTheLast)
{
    TZeviAnimator ani;
    QList<QPixmap> frames;
    // Three 144×18 frames; the animator's size follows the frame size.
    for (int i = 0; i < 3; ++i) {
        QPixmap pm(144, 18);
        pm.fill(QColor(i * 80, 0, 0));
        frames << pm;
    }
    ani.setImageList(frames);
    EXPECT_EQ(ani.size(), QSize(144, 18));
    ani.setDelay(130);
    ani.setDelayUntilRepeat(500);
    QSignalSpy changes(&ani, &TZeviAnimator::OnFrameChange);

    QList<int> shown, waits;
    // Seven ticks run through frames 0, 1, 2 twice and then 0 again. The wait after showing the
    // last frame is the repeat delay: the third tick shows frame 2 and schedules 500 ms before
    // frame 0, and every other wait is 130.
    for (int i = 0; i < 7; ++i) {
        ani.tick();
        shown << ani.shownFrame();
        waits << ani.pendingInterval();
    }
    EXPECT_EQ(shown, (QList<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(waits, (QList<int>{130, 130, 500, 130, 130, 500, 130}));
    QList<int> raised;
    for (const QList<QVariant> &args : changes)
        raised << args.at(0).toInt();
    // Every tick announced the shown frame index, in order.
    EXPECT_EQ(raised, shown);
}

TEST(Animator, SingleFrameIsShownOnceAndNotReannounced)
{
    TZeviAnimator ani;
    QPixmap pm(10, 10);
    pm.fill(Qt::blue);
    ani.setImageList({pm});
    QSignalSpy changes(&ani, &TZeviAnimator::OnFrameChange);
    for (int i = 0; i < 3; ++i)
        ani.tick();
    // With one frame, three ticks raise OnFrameChange only once.
    EXPECT_EQ(changes.count(), 1);
}

TEST(ImageButton, EnterAndSpacePressAFocusedButton)
{
    TImageButton button(QStringLiteral("确定"));
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // Return, keypad Enter and Space each give one click, while a letter gives none.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&button, key);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(&button, Qt::Key_A);
    EXPECT_EQ(clicks, 3);
}

} // namespace
} // namespace vpt::test
