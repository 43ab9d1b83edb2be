#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "Theming/ThemeValue.h"

namespace tamsek {

// Turns the text of a theme file into a resource dictionary. The grammar is fixed and small:
// under a <ResourceDictionary> root, keyed Color, SolidColorBrush, FontFamily, Thickness,
// CornerRadius, Double and String elements, and nothing else, so a theme file can carry no
// markup, styles, bindings or code. Stateless.
class ThemeDictionaryParser {
 public:
  // The dictionary, or nullopt with *error set to the message of the first rule broken (or the
  // XML reader's message for text that is not well-formed XML). Nothing partial is returned.
  // Internal entities are expanded within the reader's limit for one entity and EntityBudget's
  // for all of them; external entities never are. Running out of memory is reported as an
  // error, not thrown.
  static std::optional<ThemeDictionary> Parse(const QString& text, QString* error);

  // Recognises a brush colour written as "{StaticResource NAME}" (surrounding blanks and blanks
  // around NAME allowed) and sets *name; false for anything else, "{StaticResource }" included.
  static bool TryParseStaticResourceRef(QStringView value, QString* name);

 private:
  static std::optional<ThemeDictionary> ParseDocument(const QString& text, QString* error);
};

}  // namespace tamsek
