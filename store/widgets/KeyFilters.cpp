#include "store/widgets/KeyFilters.h"

#include "store/widgets/EditHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace vpt {
namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetterOrDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Shortcuts that never put a refused character into the box.
bool isHarmlessShortcut(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
        || key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo)
        || key->matches(QKeySequence::Redo);
}

class KeyEventFilter final : public QObject {
public:
    KeyEventFilter(QLineEdit *box, KeyFilterKind kind, std::function<void()> onEnter)
        : QObject(box), box_(box), kind_(kind), onEnter_(std::move(onEnter))
    {
        // Paste, drag and drop and input methods bypass the key events; the
        // text is cleaned after such an edit. textEdited is the user's edits
        // only, so the window's own setText calls are left alone.
        connect(box, &QLineEdit::textEdited, this, &KeyEventFilter::clean);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key->key())) {
            if (!onEnter_)
                return false;
            onEnter_();
            return true;
        }
        if (MovesOrEditsWithoutTyping(key->key()) || key->key() == Qt::Key_Backspace || isHarmlessShortcut(key))
            return false;
        if (key->matches(QKeySequence::Paste))
            return !KeyFilterTakesPaste(kind_);
        const QString text = key->text();
        if (text.isEmpty())
            return false;   // arrows, Home, End: move without typing
        for (QChar c : text) {
            if (!KeyFilterAccepts(kind_, c))
                return true;
        }
        return false;
    }

private:
    void clean(const QString &text)
    {
        const QString kept = FilteredText(kind_, text);
        if (kept == text)
            return;
        // Keep the caret where the user was, less what was dropped before it.
        const int dropped = int(FilteredText(kind_, text.left(box_->cursorPosition())).size());
        box_->setText(kept);
        box_->setCursorPosition(dropped);
    }

    QLineEdit *box_;
    KeyFilterKind kind_;
    std::function<void()> onEnter_;
};

} // namespace

bool KeyFilterAccepts(KeyFilterKind kind, QChar c)
{
    switch (kind) {
    case KeyFilterKind::TaxpayerNumber:
        return isAsciiLetterOrDigit(c) || c == u'-';
    case KeyFilterKind::DocumentNumber:
        return isAsciiLetterOrDigit(c) || c == u'-' || c == u'@';
    case KeyFilterKind::IdNumber:
    case KeyFilterKind::LettersDigits:
        return isAsciiLetterOrDigit(c);
    case KeyFilterKind::Phone:
        return isAsciiDigit(c) || c == u'-';
    case KeyFilterKind::Postcode:
    case KeyFilterKind::Digits:
    case KeyFilterKind::DigitsTypedOnly:
        return isAsciiDigit(c);
    case KeyFilterKind::Password:
        return c >= u'!' && c <= u'~';
    case KeyFilterKind::Name:
        return !QStringView(u"\"&'<>").contains(c) && c.unicode() >= 0x20;
    case KeyFilterKind::Text:
        return c.unicode() >= 0x20 && c.unicode() != 0x7f;
    }
    return false;
}

bool KeyFilterTakesPaste(KeyFilterKind kind)
{
    return kind != KeyFilterKind::DigitsTypedOnly && kind != KeyFilterKind::Password;
}

QString FilteredText(KeyFilterKind kind, const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (KeyFilterAccepts(kind, c))
            kept += c;
    }
    return kept;
}

void InstallKeyFilter(QLineEdit *box, KeyFilterKind kind, std::function<void()> onEnter)
{
    if (box)
        box->installEventFilter(new KeyEventFilter(box, kind, std::move(onEnter)));
}

std::function<void()> FocusNextOnEnter(QWidget *box)
{
    // A Tab key press takes the window's own focus chain, skipping what
    // cannot take the focus, exactly as the user's Tab would.
    return [box] {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &tab);
    };
}

} // namespace vpt
