#pragma once

#include <QDialog>
#include <QList>
#include <QMargins>
#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <optional>

#include "Theming/ThemeKeys.h"

class QBoxLayout;
class QGridLayout;
class QLayout;

namespace tamsek {

class DialogButton;
class ThemeResources;

// How a text of a dialog looks; each part is read from the theme and follows it.
struct TextLook {
  // The theme key of the font size; none keeps the inherited size.
  const QString* SizeKey = nullptr;
  bool SemiBold = false;
  // Shown at opacity 0.7: field labels, summaries, kinds, hints.
  bool Muted = false;
  // In the monospaced family, for paths.
  bool Mono = false;
};

inline constexpr TextLook kMessageLook{.SizeKey = &ThemeKeys::kFontSizeMedium};
inline constexpr TextLook kHeadingLook{.SizeKey = &ThemeKeys::kFontSizeLarge, .SemiBold = true};
inline constexpr TextLook kHintLook{.SizeKey = &ThemeKeys::kFontSizeSmall, .Muted = true};
inline constexpr TextLook kSecondaryLook{.Muted = true};
inline constexpr TextLook kPathLook{.Mono = true};

// The frame every dialog of the program shares: a window without a system title bar (the title
// is still set, for the platform) with a thin border of its own, centred on its owner, of fixed
// width, either of fixed height or as high as its content at that width, with 20 units of
// margin around one content grid. Fonts, paddings and the border come from the theme and are
// applied again whenever it changes, also while the dialog is open; colours come from the
// application's palette.
//
// Enter clicks the default button (or the focused button), Escape closes the dialog without a
// result, unless the focused control uses the key itself.
class DialogFrame : public QDialog {
  Q_OBJECT

 public:
  const ThemeResources& Theme() const { return theme_; }

  // Gives `widget` (a child of this dialog) the look now and after every theme change.
  void Style(QWidget& widget, const TextLook& look);

  // Fits the height and centres the dialog on its owner before it shows.
  void setVisible(bool visible) override;

  // Layout helpers. A margin stands outside its element, as the space between the grid's rows.
  static QLayout* WithMargins(QWidget* widget, QMargins margins, Qt::Alignment alignment = {});

 protected:
  // `fixed_height` none: the height follows the content.
  DialogFrame(const ThemeResources& theme, QWidget* owner, const QString& title, int width,
              std::optional<int> fixed_height);

  QGridLayout& Content() { return *content_; }

  // A button padded by the theme key `padding_key` (by default the dialog-button padding),
  // named `object_name`.
  DialogButton* MakeButton(const QString& text, const QString& object_name,
                           const QString& padding_key = ThemeKeys::kDensityPaddingDialogButton);

  // What the look sets over an inherited font.
  QFont FontFor(const TextLook& look) const;

  // The buttons side by side at the right (or left), 8 apart, `top` units below the row above.
  static QBoxLayout* ButtonStack(std::initializer_list<QWidget*> buttons, Qt::Alignment side,
                                 int top);
  // `action` at the left, `close` at the right, 16 units below the row above.
  static QBoxLayout* ActionAndCloseRow(QWidget* action, QWidget* close);

  // The control that gets the keyboard focus when the dialog is shown.
  void SetInitialFocus(QWidget* widget);
  // Calls ApplyTheme now and after every theme change; subclasses call it once built.
  void ApplyThemeNowAndOnChange();

  // Restyles what Style and MakeButton do not cover; called once the theme has been applied.
  virtual void ApplyTheme() {}

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct StyledText {
    QPointer<QWidget> Widget;
    TextLook Look;
  };
  struct PaddedButton {
    QPointer<DialogButton> Button;
    QString PaddingKey;
  };

  void Restyle();
  void FitHeight();
  // Centred on the owner's window and kept on its screen.
  void CentreOnOwner();
  QMarginsF Thickness(const QString& key, const QMarginsF& fallback) const;
  // The left side of the theme's border thickness.
  double BorderWidth() const;

  const ThemeResources& theme_;
  QGridLayout* content_;
  int width_;
  std::optional<int> fixed_height_;
  QList<StyledText> texts_;
  QList<PaddedButton> buttons_;
  QPointer<QWidget> initial_focus_;
  bool fitting_ = false;
};

}  // namespace tamsek
