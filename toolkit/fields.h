#pragma once

#include "toolkit/focus.h"
#include "toolkit/listfield.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

class QFocusEvent;
class QMimeData;

namespace wardlyn::shell {

// The fields of the screens. Each has got/lost-focus signals and a locked
// state (the `locked` property: shows its text and takes the focus, but
// neither typing, the arrow keys nor the mouse wheel change it). The list
// box, ListField, is in listfield.h; the rules of the focus moves that the
// signals follow are in focus.h.

// A one-line text box.
class TextField : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit TextField(QWidget *parent = nullptr);
    void setLocked(bool locked);
    bool isLocked() const { return isReadOnly(); }
    // A password entry: every typed character shows as "*", at once.
    void setPasswordEntry();

Q_SIGNALS:
    void gotFocus();
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// A text box of several lines.
class MemoField : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit MemoField(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setLocked(bool locked);
    bool isLocked() const { return isReadOnly(); }
    // The most characters the operator can type or paste in (0: no limit);
    // text the program sets is not held to it.
    void setMaxLength(int characters) { m_maxLength = characters; }
    int maxLength() const { return m_maxLength; }
    // How many more characters the operator can put in, the selection not
    // counted.
    int room() const;

Q_SIGNALS:
    void gotFocus();
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // A typed line break beyond the limit is refused, with a note.
    void keyPressEvent(QKeyEvent *e) override;
    // Paste, drop and the X11 selection insert plain text only, and nothing
    // when there is no text or the field's key filter refuses it.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int m_maxLength = 0;
};

// A combo box whose text can be typed (unless locked). changed() fires on
// every change of its text, also one made by the program; clicked() when an
// item is picked from the list.
class ComboField : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit ComboField(QWidget *parent = nullptr);
    QString text() const { return currentText(); }
    void setText(const QString &text);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // Index of the item last picked from the list, -1 when the text was
    // typed or set since.
    int chosenIndex() const { return m_chosen; }
    QString chosenText() const { return m_chosen >= 0 ? itemText(m_chosen) : QString(); }
    // Offers these items in the list (when they differ from those offered),
    // leaving the text shown and signalling nothing: a new list is not a new
    // choice.
    void offer(const QStringList &items);

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void changed();
    void clicked();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void showPopup() override;

private:
    // Makes the item the text names current before Qt steps from it.
    void stepFromTheTextShown();

    bool m_locked = false;
    bool m_picking = false;
    int m_chosen = -1;
};

} // namespace wardlyn::shell
