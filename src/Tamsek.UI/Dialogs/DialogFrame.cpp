#include "Dialogs/DialogFrame.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "Dialogs/DialogButton.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeResources.h"

namespace tamsek {
namespace {

constexpr int kContentMargin = 20;
constexpr double kMutedOpacity = 0.7;
constexpr int kButtonSpacing = 8;

// The built-in Dark values, for a key whose value is missing or of another kind.
constexpr double kFallbackFontSize = 14;
constexpr double kFallbackBorderWidth = 1;
const QColor kFallbackBorderColor(0x33, 0x33, 0x33);

}  // namespace

DialogFrame::DialogFrame(const ThemeResources& theme, QWidget* owner, const QString& title,
                         int width, std::optional<int> fixed_height)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      theme_(theme),
      content_(new QGridLayout(this)),
      width_(width),
      fixed_height_(fixed_height) {
  setWindowTitle(title);
  setSizeGripEnabled(false);
  content_->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
  content_->setSpacing(0);
  // The frame sets its size itself: fixed width, height fixed or fitted to the content.
  content_->setSizeConstraint(QLayout::SetNoConstraint);
  // A height that follows the content starts at zero; FitHeight sets the real one when the dialog
  // is shown.
  setFixedSize(width, fixed_height.value_or(0));
  // Slots run in the order they were connected. This one comes before any ApplyTheme connection,
  // so fonts and paddings are already new when a subclass measures its content there.
  connect(&theme_, &ThemeResources::Changed, this, &DialogFrame::Restyle);
}

void DialogFrame::Style(QWidget& widget, const TextLook& look) {
  texts_.append({&widget, look});
  if (look.Muted) {
    // The widget owns the effect. The opacity does not come from the theme, so Restyle has no need
    // to touch it.
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(kMutedOpacity);
    widget.setGraphicsEffect(effect);
  }
  widget.setFont(FontFor(look));
}

DialogButton* DialogFrame::MakeButton(const QString& text, const QString& object_name,
                                      const QString& padding_key) {
  auto* button = new DialogButton(text, this);
  button->setObjectName(object_name);
  // Enter goes to the focused button or the default one through the frame, never to a button
  // the dialog did not make its default.
  button->setAutoDefault(false);
  buttons_.append({button, padding_key});
  button->SetPadding(Thickness(padding_key, button->Padding()), BorderWidth());
  return button;
}

// The result has no parent: the caller adds it to another layout, which then owns it.
QLayout* DialogFrame::WithMargins(QWidget* widget, QMargins margins, Qt::Alignment alignment) {
  auto* box = new QVBoxLayout;
  box->setContentsMargins(margins);
  box->setSpacing(0);
  box->addWidget(widget, 0, alignment);
  return box;
}

QBoxLayout* DialogFrame::ButtonStack(std::initializer_list<QWidget*> buttons, Qt::Alignment side,
                                     int top) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, top, 0, 0);
  row->setSpacing(kButtonSpacing);
  // The stretch stands on the side away from the buttons and takes the spare width, which pushes
  // them to the asked side.
  if (side & Qt::AlignRight) row->addStretch(1);
  for (QWidget* button : buttons) row->addWidget(button);
  if (side & Qt::AlignLeft) row->addStretch(1);
  return row;
}

QBoxLayout* DialogFrame::ActionAndCloseRow(QWidget* action, QWidget* close) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 16, 0, 0);
  row->setSpacing(0);
  row->addWidget(action);
  row->addStretch(1);
  row->addWidget(close);
  return row;
}

void DialogFrame::SetInitialFocus(QWidget* widget) {
  initial_focus_ = widget;
  // A visible dialog has had its show event, so the focus moves now; otherwise showEvent does it.
  if (isVisible() && widget != nullptr) widget->setFocus(Qt::OtherFocusReason);
}

// A virtual call from the frame's own constructor would not reach the override, so the subclass
// calls this, after making the widgets that its ApplyTheme uses. Call it once, as each call adds a
// connection.
void DialogFrame::ApplyThemeNowAndOnChange() {
  ApplyTheme();
  connect(&theme_, &ThemeResources::Changed, this, &DialogFrame::ApplyTheme);
}

void DialogFrame::Restyle() {
  for (const StyledText& text : std::as_const(texts_)) {
    // The pointer is null once the widget was deleted, as happens to list rows that are built
    // anew; its entry stays in the list and is passed over.
    if (text.Widget) text.Widget->setFont(FontFor(text.Look));
  }
  const double border = BorderWidth();
  for (const PaddedButton& button : std::as_const(buttons_)) {
    // The fallback is the padding in use, so a theme without the key leaves the button as it was,
    // while a font size falls back to a constant.
    DialogButton* widget = button.Button.data();
    if (widget != nullptr)
      widget->SetPadding(Thickness(button.PaddingKey, widget->Padding()), border);
  }
  // The dialog paints the border itself, so a new width or colour needs a repaint even when no
  // child changed.
  update();
}

QFont DialogFrame::FontFor(const TextLook& look) const {
  QFont font;  // Only what is set here overrides the font the widget inherits.
  if (look.SizeKey != nullptr) {
    const double size = theme_.Get<double>(*look.SizeKey).value_or(kFallbackFontSize);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  }
  if (look.SemiBold) font.setWeight(QFont::DemiBold);
  if (look.Mono) {
    if (auto mono = theme_.Get<FontFamily>(ThemeKeys::kFontMono)) {
      font.setFamilies(mono->FamilyNames());
    }
    font.setStyleHint(QFont::Monospace);
  }
  return font;
}

QMarginsF DialogFrame::Thickness(const QString& key, const QMarginsF& fallback) const {
  const ThemeValue* value = theme_.Find(key);
  const auto* thickness = value == nullptr ? nullptr : std::get_if<QMarginsF>(value);
  return thickness == nullptr ? fallback : *thickness;
}

double DialogFrame::BorderWidth() const {
  return Thickness(ThemeKeys::kBorderWidth, QMarginsF(kFallbackBorderWidth, 0, 0, 0)).left();
}

void DialogFrame::FitHeight() {
  // Setting the size can lead back here through another layout request; the flag stops that
  // nesting.
  if (fixed_height_ || fitting_) return;
  fitting_ = true;
  content_->activate();
  // Wrapped texts need more height in less width, so the height is asked for at the dialog's fixed
  // width, not at the width the content would prefer.
  const int height = content_->hasHeightForWidth() ? content_->totalHeightForWidth(width_)
                                                   : content_->totalSizeHint().height();
  // An equal height is left alone, so that repeated requests come to rest.
  if (height != this->height()) setFixedSize(width_, height);
  fitting_ = false;
}

bool DialogFrame::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  // A child asked for another size: a wrapped text got longer, a font or padding changed.
  if (event->type() == QEvent::LayoutRequest) FitHeight();
  return handled;
}

void DialogFrame::setVisible(bool visible) {
  // The height must be known before the dialog centres itself on its owner.
  if (visible) {
    // Polishing settles the style and fonts, which the height is then measured with.
    ensurePolished();
    FitHeight();
    CentreOnOwner();
  }
  QDialog::setVisible(visible);
}

void DialogFrame::CentreOnOwner() {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  // Without a visible owner the placement is left to QDialog.
  if (owner == nullptr || !owner->isVisible()) return;
  // Qt's own placement allows for a title bar this window does not have.
  QRect placed(QPoint(), size());
  placed.moveCenter(owner->geometry().center());
  if (const QScreen* screen = owner->screen()) {
    const QRect available = screen->availableGeometry();
    // Right and bottom are pulled in first, left and top last, so a dialog larger than the screen
    // keeps its top left corner in view. On a screen from 0 to 999, a dialog 1200 wide is moved to
    // right 999, which puts its left at -200, and then to left 0.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
  }
  move(placed.topLeft());
}

void DialogFrame::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (initial_focus_) initial_focus_->setFocus(Qt::OtherFocusReason);
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries the keypad modifier, which is masked out; with Shift, Ctrl or Alt
  // the key goes on to QDialog.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // QDialog would click the default button even while another one has the focus, for example
    // "Open" while "Cancel" is focused. The focused button is therefore clicked here first.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused != nullptr && focused->isEnabled() && focused->isVisible()) {
      focused->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);  // Enter clicks the default button, Escape rejects.
}

void DialogFrame::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  const double width = BorderWidth();
  if (width <= 0) return;
  const QColor color =
      theme_.Get<QColor>(ThemeKeys::kColorBorderSubtle).value_or(kFallbackBorderColor);
  QPainter painter(this);
  painter.setPen(QPen(color, width));
  painter.setBrush(Qt::NoBrush);
  const double half = width / 2;
  painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

}  // namespace tamsek
