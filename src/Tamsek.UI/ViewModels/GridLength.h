#pragma once

namespace tamsek {

// A column width of the main window's content grid: a number of pixels, a share of the space
// the fixed columns leave ("star"), or the size of the content ("auto").
struct GridLength {
  enum class Unit { Pixel, Star, Auto };

  double Value = 0;
  Unit Kind = Unit::Pixel;

  static constexpr GridLength Pixels(double value) { return {value, Unit::Pixel}; }
  static constexpr GridLength Stars(double value) { return {value, Unit::Star}; }
  static constexpr GridLength Automatic() { return {1, Unit::Auto}; }

  friend bool operator==(const GridLength&, const GridLength&) = default;
};

}  // namespace tamsek
