#include "toolkit/keyfilters.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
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

namespace {

// The character code of the paste key, Ctrl+V.
constexpr int kPasteKey = 22;

QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard)
{
    const QMimeData *content = QGuiApplication::clipboard()->mimeData(mode);
    return content ? content->text() : QString();
}

} // namespace

KeyFilter::KeyFilter(Pass pass, QObject *parent) : QObject(parent), m_pass(std::move(pass)) {}

const KeyFilter *KeyFilter::of(const QObject *field)
{
    return field ? field->findChild<KeyFilter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool KeyFilter::admitsPaste(const QString &text) const
{
    if (text.isEmpty())
        return false;
    return m_pass(kPasteKey) ||
           std::all_of(text.begin(), text.end(), [this](QChar c) { return m_pass(c.unicode()); });
}

bool pasteAdmitted(const QObject *field, const QString &text)
{
    const KeyFilter *filter = KeyFilter::of(field);
    return !filter || filter->admitsPaste(text);
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return refusesKey(watched, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        keepTyped(static_cast<QInputMethodEvent *>(event));
        break;
    case QEvent::ContextMenu:
        // The line edit's own menu, with its Paste held to the rule. A combo
        // box's line edit passes the right-click on to the combo box, which
        // has it shown.
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            edit = combo->lineEdit();
        if (edit &&
            static_cast<QWidget *>(watched)->contextMenuPolicy() == Qt::DefaultContextMenu) {
            showMenu(edit, static_cast<QContextMenuEvent *>(event)->globalPos());
            event->accept();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (edit) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!admitsPaste(drop->mimeData() ? drop->mimeData()->text() : QString())) {
                drop->ignore();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the platform has one.
        if (edit && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !edit->isReadOnly() &&
            !admitsPaste(clipboardText(QClipboard::Selection)))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyFilter::refusesKey(QObject *watched, const QKeyEvent *key) const
{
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
    // Every paste key (Ctrl+V, Shift+Insert) pastes as Ctrl+V does.
    if (key->matches(QKeySequence::Paste))
        return !admitsPaste(clipboardText());
    int code = 0;
    if (key->key() == Qt::Key_Backspace)
        code = 8;
    else if (!key->text().isEmpty())
        code = key->text().at(0).unicode();
    if (code == 0 || key->key() == Qt::Key_Delete)
        return false;
    const QString typed = key->text();
    if (typed.size() > 1 && key->key() != Qt::Key_Backspace) {
        // One key that types several characters: each is judged as if
        // typed alone, and the key types those that pass.
        QString kept;
        for (const QChar c : typed) {
            if (m_pass(c.unicode()))
                kept += c;
        }
        if (kept.size() == typed.size())
            return false;
        if (!kept.isEmpty()) {
            QKeyEvent passed(key->type(), Qt::Key_unknown, key->modifiers(), kept,
                             key->isAutoRepeat());
            QCoreApplication::sendEvent(watched, &passed);
        }
        return true;
    }
    return !m_pass(code);
}

void KeyFilter::keepTyped(QInputMethodEvent *event) const
{
    const QString typed = event->commitString();
    QString kept;
    for (const QChar c : typed) {
        if (m_pass(c.unicode()))
            kept += c;
    }
    if (kept.size() != typed.size())
        event->setCommitString(kept, event->replacementStart(), event->replacementLength());
}

void KeyFilter::showMenu(QLineEdit *edit, const QPoint &at) const
{
    QMenu *menu = edit->createStandardContextMenu();
    if (!menu)
        return;
    // The menu's Paste item, by its name where Qt gives it one, otherwise by
    // the line edit's own (translated) text.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") &&
            !(action->objectName().isEmpty() && action->text().startsWith(pasteText)))
            continue;
        action->setEnabled(action->isEnabled() && admitsPaste(clipboardText()));
        action->disconnect(edit);
        const QPointer<const KeyFilter> filter(this);
        connect(action, &QAction::triggered, edit, [filter, edit] {
            if (filter && filter->admitsPaste(clipboardText()))
                edit->paste();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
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
