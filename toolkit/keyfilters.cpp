#include "toolkit/keyfilters.h"

#include "toolkit/fieldlimits.h"
#include "toolkit/notice.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <limits>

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

QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard)
{
    const QMimeData *content = QGuiApplication::clipboard()->mimeData(mode);
    return content ? content->text() : QString();
}

// The decimal point: "." and the system's own. A "," that is not the
// system's point groups thousands ("1,000"): refused, but the digits after
// it are the number's.
bool isPoint(QChar c)
{
    return c == QLatin1Char('.') || QString(c) == QLocale::system().decimalPoint();
}

// A pasted text as a note quotes it: its start, on one line.
QString quotedStart(const QString &text)
{
    QString start = text.left(24);
    for (QChar &c : start) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return QLatin1Char('"') + start +
           (text.size() > 24 ? QStringLiteral("...\"") : QStringLiteral("\""));
}

} // namespace

KeyFilter::KeyFilter(Pass pass, QObject *parent) : QObject(parent), m_pass(std::move(pass)) {}

const KeyFilter *KeyFilter::of(const QObject *field)
{
    return field ? field->findChild<KeyFilter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget *KeyFilter::field() const
{
    return qobject_cast<QWidget *>(parent());
}

void KeyFilter::setRule(const QString &rule, bool keys)
{
    m_rule = rule;
    m_tellsKeys = keys;
}

void KeyFilter::tell(const QString &text) const
{
    showNotice(field(), text);
}

bool KeyFilter::admitsPaste(const QString &text) const
{
    // Pasted text is held to the rule of typed keys, character by character.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [this](QChar c) { return m_pass(c.unicode()); });
}

bool KeyFilter::takesPaste(const QString &text, bool tell) const
{
    if (text.isEmpty())
        return false;
    if (!admitsPaste(text)) {
        if (tell)
            this->tell((m_rule.isEmpty() ? QStringLiteral("This field does not take some of "
                                                          "the characters pasted.")
                                         : m_rule) +
                       QStringLiteral(" The pasted %1 was not taken.").arg(quotedStart(text)));
        return false;
    }
    if (text.size() > roomIn(field())) {
        if (tell)
            this->tell(QStringLiteral("This field holds at most %1 characters: the pasted text "
                                      "(%2) was not taken.")
                           .arg(lengthLimit(field()))
                           .arg(text.size()));
        return false;
    }
    return true;
}

bool pasteAdmitted(const QObject *field, const QString &text)
{
    const KeyFilter *filter = KeyFilter::of(field);
    return !filter || filter->takesPaste(text, false);
}

bool takePaste(const QObject *field, const QString &text)
{
    const KeyFilter *filter = KeyFilter::of(field);
    return !filter || filter->takesPaste(text, true);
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
    case QEvent::FocusOut:
        m_hold.reset();
        hideNotice(field());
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
            const QString text = drop->mimeData() ? drop->mimeData()->text() : QString();
            if (!takesPaste(text, event->type() != QEvent::DragMove)) {
                drop->ignore();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the platform has one.
        if (edit && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !edit->isReadOnly() &&
            !takesPaste(clipboardText(QClipboard::Selection), true))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyFilter::holdsPoint() const
{
    const auto *edit = qobject_cast<const QLineEdit *>(field());
    if (const auto *combo = qobject_cast<const QComboBox *>(field()))
        edit = combo->lineEdit();
    return m_hold && edit && edit->text() == m_hold->text &&
           edit->cursorPosition() == m_hold->cursor && !edit->hasSelectedText();
}

void KeyFilter::holdPoint(QChar point)
{
    const auto *edit = qobject_cast<const QLineEdit *>(field());
    if (const auto *combo = qobject_cast<const QComboBox *>(field()))
        edit = combo->lineEdit();
    if (edit)
        m_hold = Hold{point, edit->text(), edit->cursorPosition()};
    tell(m_rule + QStringLiteral(" \"%1\" and the digits typed after it are not taken "
                                 "(Backspace takes the \"%1\" back).")
                      .arg(point));
}

QString KeyFilter::kept(const QString &typed, QChar *point)
{
    QString kept;
    *point = QChar();
    for (const QChar c : typed) {
        if (m_whole && point->isNull() && isPoint(c))
            *point = c;
        if (!point->isNull())
            continue;
        if (m_pass(c.unicode()))
            kept += c;
    }
    return kept;
}

namespace {

// A locked field refuses typing itself, and tells nothing.
bool isLocked(const QObject *field)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(field))
        field = combo->lineEdit();
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->isReadOnly();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->isReadOnly();
    return false;
}

} // namespace

bool KeyFilter::refusesKey(QObject *watched, const QKeyEvent *key)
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
    if (key->matches(QKeySequence::Paste)) {
        if (isLocked(field()))
            return false;
        const QString text = clipboardText();
        // Nothing to paste is refused by the field itself, without a note.
        return !text.isEmpty() && !takesPaste(text, true);
    }
    int code = 0;
    if (key->key() == Qt::Key_Backspace)
        code = 8;
    else if (!key->text().isEmpty())
        code = key->text().at(0).unicode();
    if (code == 0 || key->key() == Qt::Key_Delete)
        return false;
    if (isLocked(field()))
        return !m_pass(code);
    if (code == 8) {
        // Backspace right after a refused point takes the point back, not
        // the digit before it.
        if (holdsPoint()) {
            m_hold.reset();
            hideNotice(field());
            return true;
        }
        return !m_pass(code);
    }
    const QString typed = key->text();
    if (holdsPoint() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        })) {
        holdPoint(m_hold->point);
        return true;
    }
    QChar point;
    const QString passed = kept(typed, &point);
    if (passed.isEmpty()) {
        if (!point.isNull())
            holdPoint(point);
        else if (m_tellsKeys)
            tell(m_rule + QStringLiteral(" \"%1\" was not taken.").arg(typed));
        return true;
    }
    if (passed.size() > roomIn(field())) {
        tell(QStringLiteral("This field holds at most %1 characters.").arg(lengthLimit(field())));
        return true;
    }
    if (passed.size() == typed.size())
        return false;
    // One key that types several characters: each is judged as if typed
    // alone, and the key types those that pass; a point holds back what
    // follows it.
    QKeyEvent pass(key->type(), Qt::Key_unknown, key->modifiers(), passed, key->isAutoRepeat());
    QCoreApplication::sendEvent(watched, &pass);
    if (!point.isNull())
        holdPoint(point);
    else if (m_tellsKeys)
        tell(m_rule + QStringLiteral(" \"%1\" was not taken in full.").arg(typed));
    return true;
}

void KeyFilter::keepTyped(QInputMethodEvent *event)
{
    const QString typed = event->commitString();
    QChar point;
    QString passed = kept(typed, &point);
    // An input method's text beyond the field's room is not taken either.
    passed.truncate(std::clamp<qsizetype>(roomIn(field()), 0, passed.size()));
    if (passed.size() != typed.size())
        event->setCommitString(passed, event->replacementStart(), event->replacementLength());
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
        action->setEnabled(action->isEnabled() && takesPaste(clipboardText(), false));
        action->disconnect(edit);
        const QPointer<const KeyFilter> filter(this);
        connect(action, &QAction::triggered, edit, [filter, edit] {
            if (filter && filter->takesPaste(clipboardText(), true))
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
    // A name is one line: a pasted line break or tab would split it.
    const bool lineBreak = code == '\n' || code == '\r' || code == '\t' || code == '\v' ||
                           code == '\f' || code == 0x85 || code == 0x2028 || code == 0x2029;
    return !(code >= '0' && code <= '9') && !lineBreak;
}

void installKeyFilter(QWidget *target, KeyFilter::Pass pass)
{
    // One filter a field: a new rule replaces the one it has.
    if (auto *had = const_cast<KeyFilter *>(KeyFilter::of(target))) {
        had->setPass(std::move(pass));
        return;
    }
    auto *filter = new KeyFilter(std::move(pass), target);
    target->installEventFilter(filter);
    // An editable combo box types into its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

namespace {

KeyFilter *filterOf(QWidget *field)
{
    return const_cast<KeyFilter *>(KeyFilter::of(field));
}

} // namespace

void installDigitFilter(QWidget *field)
{
    installKeyFilter(field, digitKey);
    filterOf(field)->setRule(QStringLiteral("This field takes the digits 0 to 9 only."), false);
}

void installNameFilter(QWidget *field)
{
    installKeyFilter(field, nameKey);
    filterOf(field)->setRule(QStringLiteral("A name holds no digits and no line breaks."), false);
}

void installWholeNumberFilter(QWidget *field, const QString &noun, KeyFilter::Pass pass)
{
    installKeyFilter(field, pass ? std::move(pass) : KeyFilter::Pass(digitKey));
    KeyFilter *filter = filterOf(field);
    filter->setRule(QStringLiteral("%1 are whole numbers.").arg(noun), true);
    filter->setWholeNumbers(true);
}

} // namespace wardlyn::shell
