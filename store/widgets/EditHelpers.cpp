/*
 * Input guards for QLineEdit boxes. An event filter owned by the box catches key presses, passes
 * through keys that move, confirm or delete, and asks DecimalKeyFilter whether to accept each
 * typed character. ClipToMaxLength trims text that is longer than the box allows.
 */
#include "store/widgets/EditHelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vpt {
namespace {

// Holds the settings passed to InstallDecimalKeyFilter and applies DecimalKeyFilter to each key
// press.
class DecimalKeyEventFilter final : public QObject {
public:
    // The box becomes the filter's parent, so the filter is deleted along with the box.
    DecimalKeyEventFilter(QLineEdit *box, int decimals, int limit)
        : QObject(box), box_(box), decimals_(decimals), limit_(limit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (MovesOrEditsWithoutTyping(key->key()))
            return false;
        QChar typed;
        // Backspace maps to kBackspace, which DecimalKeyFilter always accepts.
        if (key->key() == Qt::Key_Backspace)
            typed = kBackspace;
        else if (!key->text().isEmpty())
            typed = key->text().front();
        else
            return false;
        // Returning true consumes the key, so a refused character never reaches the box.
        return !DecimalKeyFilter(box_, decimals_, limit_, typed);
    }

private:
    QLineEdit *box_;
    int decimals_;
    int limit_;
};

} // namespace

bool MovesOrEditsWithoutTyping(int key)
{
    // These carry a control character as their text on some platforms; taken
    // as typed characters they would be refused, and the focus could not
    // leave the box, Enter would not reach the window, Delete would not delete.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool DecimalKeyFilter(const QLineEdit *box, int decimals, int limit, QChar key)
{
    if (key == kBackspace)
        return true;
    const QString text = box ? box->text() : QString();
    // The current text is measured before the key is added, and with a size above `limit`, digits
    // and "." are refused.
    if (text.size() > limit)
        return false;
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    // Decimals only switches the point on or off; the number of digits after the point is not
    // counted.
    if (key == QLatin1Char('.'))
        return decimals >= 1 && !text.contains(QLatin1Char('.'));
    return false;
}

void InstallDecimalKeyFilter(QLineEdit *box, int decimals, int limit)
{
    if (box)
        box->installEventFilter(new DecimalKeyEventFilter(box, decimals, limit));
}

void ClipToMaxLength(QLineEdit *box)
{
    if (!box)
        return;
    const int max = box->maxLength();
    // A maximum length of zero or less is treated as having no limit.
    if (max > 0 && box->text().size() > max) {
        box->setText(box->text().left(max));
        box->setCursorPosition(max);
    }
}

} // namespace vpt
