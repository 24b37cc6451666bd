#include "toolkit/fields.h"

#include "toolkit/keyfilters.h"
#include "toolkit/notice.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCursor>
#include <QWheelEvent>

#include <limits>

namespace wardlyn::shell {

namespace {

// The paste key (Ctrl+V, Shift+Insert) with nothing on the clipboard to
// paste: every field swallows it.
bool pasteOfNothing(const QKeyEvent *e)
{
    return e->matches(QKeySequence::Paste) &&
           !paste::hasText(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

// Shows every character of a password entry as "*", with no delay.
class AsteriskEcho : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The look gives a locked field its ground when the style polishes the
// field; polished again, a field that is no longer locked gets its own back.
void repolish(QWidget *field)
{
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

} // namespace

TextField::TextField(QWidget *parent) : QLineEdit(parent) {}

void TextField::setLocked(bool locked)
{
    if (locked == isReadOnly())
        return;
    setReadOnly(locked);
    repolish(this);
}

void TextField::setPasswordEntry()
{
    // One style object serves every password entry; the application owns it.
    static QPointer<QStyle> echo;
    if (!echo) {
        echo = new AsteriskEcho(QStyleFactory::create(QApplication::style()->name()));
        echo->setParent(qApp);
    }
    setStyle(echo);
    setEchoMode(QLineEdit::Password);
}

void TextField::keyPressEvent(QKeyEvent *e)
{
    if (pasteOfNothing(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextField::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void TextField::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

MemoField::MemoField(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MemoField::setLocked(bool locked)
{
    if (locked == isReadOnly())
        return;
    setReadOnly(locked);
    repolish(this);
}

void MemoField::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void MemoField::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

int MemoField::room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<int>::max();
    return m_maxLength - int(toPlainText().size() - textCursor().selectedText().size());
}

void MemoField::keyPressEvent(QKeyEvent *e)
{
    if (pasteOfNothing(e)) {
        e->accept();
        return;
    }
    const bool lineBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (lineBreak && !isReadOnly() && room() < 1) {
        showNotice(this,
                   QStringLiteral("This field holds at most %1 characters.").arg(m_maxLength));
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

bool MemoField::canInsertFromMimeData(const QMimeData *source) const
{
    return !isReadOnly() && paste::hasText(source) && pasteAdmitted(this, source->text());
}

void MemoField::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !paste::hasText(source) || !takePaste(this, source->text()))
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

ComboField::ComboField(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!m_picking)
            m_chosen = -1;
        Q_EMIT changed();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_chosen = -1; });
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_picking = true;
        m_chosen = index;
        setEditText(itemText(index));
        m_picking = false;
        Q_EMIT clicked();
    });
}

void ComboField::setText(const QString &text)
{
    m_chosen = -1;
    if (isEditable())
        setEditText(text);
    else
        setCurrentText(text);
}

void ComboField::offer(const QStringList &items)
{
    QStringList offered;
    for (int i = 0; i < count(); ++i)
        offered << itemText(i);
    if (items == offered)
        return;
    const QString shown = text();
    const QSignalBlocker blockCombo(this), blockEdit(lineEdit());
    clear();
    addItems(items);
    setText(shown);
}

void ComboField::setLocked(bool locked)
{
    m_locked = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
    // The look's locked rule for combo boxes goes by this property, which the
    // style reads only when it polishes the widget.
    setProperty("wardlynLocked", locked);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void ComboField::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void ComboField::focusOutEvent(QFocusEvent *e)
{
    // When the editing ends, Qt matches the typed text to an item, changes
    // it to that item's letter case and reports the item as activated. For
    // the screens only an item picked from the list counts as chosen, and a
    // typed text stays as typed: the line edit's end-of-editing is not
    // passed on.
    {
        const QSignalBlocker typedStaysTyped(lineEdit());
        QComboBox::focusOutEvent(e);
    }
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

void ComboField::keyPressEvent(QKeyEvent *e)
{
    if (pasteOfNothing(e)) {
        e->accept();
        return;
    }
    const bool steps = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ||
                       e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown ||
                       e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
    // Locked: the arrow keys and the wheel must not change the text either.
    if (m_locked && steps) {
        e->ignore();
        return;
    }
    if (steps)
        stepFromTheTextShown();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Return ends the editing too; see focusOutEvent.
        const QSignalBlocker typedStaysTyped(lineEdit());
        QComboBox::keyPressEvent(e);
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboField::wheelEvent(QWheelEvent *e)
{
    // The wheel steps through the items as the arrow keys do.
    if (m_locked) {
        e->ignore();
        return;
    }
    stepFromTheTextShown();
    QComboBox::wheelEvent(e);
}

void ComboField::showPopup()
{
    if (m_locked)
        return;
    stepFromTheTextShown();
    QComboBox::showPopup();
}

void ComboField::stepFromTheTextShown()
{
    // Qt steps from its current item, which a text set or typed since does
    // not move: the item the text names becomes current, or none when it
    // names none, and the text stays as it is.
    const QString shown = currentText();
    const int named = findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (named == currentIndex())
        return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(named);
    if (named < 0)
        setEditText(shown);
}

} // namespace wardlyn::shell
