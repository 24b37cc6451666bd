#include "shell/toolkit/keyfilters.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace wardlyn::shell {

namespace {

class KeyPreview : public QObject
{
public:
    KeyPreview(std::function<bool(const QKeyEvent *)> takes, std::function<void()> act,
               QObject *parent)
        : QObject(parent), m_takes(std::move(takes)), m_act(std::move(act))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool key =
            event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!key || !m_takes(static_cast<QKeyEvent *>(event)))
            return QObject::eventFilter(watched, event);
        // The shortcut a read-only field would make of the key is refused,
        // so that the key arrives as a key press.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            m_act();
        return true;
    }

private:
    std::function<bool(const QKeyEvent *)> m_takes;
    std::function<void()> m_act;
};

} // namespace

void previewKeys(QWidget *window, std::function<bool(const QKeyEvent *)> takes,
                 std::function<void()> act)
{
    auto *preview = new KeyPreview(std::move(takes), std::move(act), window);
    window->installEventFilter(preview);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(preview);
}

KeyFilter::KeyFilter(Pass pass, QObject *parent) : QObject(parent), m_pass(std::move(pass)) {}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Tab and Enter move on or act; they never type into a field.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return false;
    // The editing shortcuts are not typed characters: select all, copy, cut
    // and undo work in every field.
    for (const auto shortcut : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                QKeySequence::Undo, QKeySequence::Redo}) {
        if (key->matches(shortcut))
            return false;
    }
    int code = 0;
    if (key->key() == Qt::Key_Backspace)
        code = 8;
    else if (!key->text().isEmpty())
        code = key->text().at(0).unicode();
    if (code == 0 || key->key() == Qt::Key_Delete)
        return false;
    // A filter that swallows the paste key still lets through a paste of
    // what it would pass when typed.
    if (key->matches(QKeySequence::Paste) && !m_pass(code)) {
        const QString pasted = QGuiApplication::clipboard()->text();
        return pasted.isEmpty() || !std::all_of(pasted.begin(), pasted.end(),
                                                [this](QChar c) { return m_pass(c.unicode()); });
    }
    return !m_pass(code);
}

bool digitKey(int code)
{
    return (code >= '0' && code <= '9') || code == 8;
}

bool nameKey(int code)
{
    return !(code >= '0' && code <= '9');
}

void installKeyFilter(QWidget *target, KeyFilter::Pass pass)
{
    auto *filter = new KeyFilter(std::move(pass), target);
    target->installEventFilter(filter);
    // An editable combo box types into its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void installDigitFilter(QWidget *field)
{
    installKeyFilter(field, digitKey);
}

void installNameFilter(QWidget *field)
{
    installKeyFilter(field, nameKey);
}

} // namespace wardlyn::shell
