/*
 * Measures the text in a cloned document to learn how high it is at a given width, and keeps the
 * last answer with its width. A change of contents or font drops that answer through Relayout,
 * which also makes the surrounding layout ask again. Both scroll bars are off, so the whole text
 * shows only when the layout grants the height asked for.
 */
#include "Dialogs/WrappedText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>
#include <memory>

namespace tamsek {

WrappedText::WrappedText(bool selectable, QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  document()->setDocumentMargin(0);
  QTextOption option = document()->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);
  document()->setDefaultTextOption(option);
  viewport()->setAutoFillBackground(false);
  QPalette transparent;
  transparent.setColor(QPalette::Base, Qt::transparent);
  setPalette(transparent);
  if (selectable) {
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
  } else {
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setCursor(Qt::ArrowCursor);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(document(), &QTextDocument::contentsChanged, this, &WrappedText::Relayout);
}

void WrappedText::SetText(const QString& text) {
  // Setting the same text again would drop the user's selection and trigger a new layout, so equal
  // text is skipped.
  if (text != toPlainText()) setPlainText(text);
}

int WrappedText::heightForWidth(int width) const {
  if (width != cached_width_) {
    // A copy lays out at the asked width without disturbing what is shown.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(font());
    // QTextDocument takes a negative width as "do not wrap", so the width is kept at 1 or more.
    copy->setTextWidth(std::max(1, width - frameWidth() * 2));
    // Rounded up, since a height of 33.2 cut to 33 would clip the last line; 34 holds it.
    cached_height_ = static_cast<int>(std::ceil(copy->documentLayout()->documentSize().height())) +
                     frameWidth() * 2;
    cached_width_ = width;
  }
  return cached_height_;
}

QSize WrappedText::sizeHint() const {
  const int width = std::max(this->width(), 100);
  return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void WrappedText::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
}

void WrappedText::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // The text may need more or fewer lines at the new width.
  if (heightForWidth(width()) != height()) updateGeometry();
}

void WrappedText::Relayout() {
  // No real width equals -1, so the next heightForWidth measures afresh.
  cached_width_ = -1;
  updateGeometry();
}

}  // namespace tamsek
