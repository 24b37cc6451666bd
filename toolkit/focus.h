#pragma once

class QFocusEvent;
class QMimeData;
class QWidget;

namespace wardlyn::shell {

namespace focus {
// Whether a focus event is a got/lost focus for the screens: moves inside the
// program's windows count; a message box, popup or other top-level window
// taking the activation does not, nor does the move made by refocus().
bool counts(const QWidget *self, const QFocusEvent *event);
// Sends the focus to w from inside a lost-focus handler. The field that had
// just received the focus loses it again without running its own check, so
// two fields' checks never chase each other.
void refocus(QWidget *w);
// While one exists, focus moves fire no got/lost focus (screens being
// hidden or closed move the focus without the operator).
class Quiet
{
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
};
} // namespace focus

namespace paste {
// Whether a clipboard or drop content holds text to insert. A missing or
// empty content is not pasted into any field: Qt's text boxes of several
// lines crash on one.
bool hasText(const QMimeData *content);
} // namespace paste

} // namespace wardlyn::shell
