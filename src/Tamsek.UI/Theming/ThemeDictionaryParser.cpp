/*
 * Checks a theme's text in stages and hands out a dictionary only when all of them pass. Parse
 * wraps ParseDocument, which first asks EntityBudget, then walks the root's children with one
 * EntryReader::ReadEntry call each. Brushes that name a colour are stored as placeholders and
 * filled in by ResolveReferences after the walk, so a brush may stand above the colour it uses.
 * The reader then goes on to the end of the text, because an XML error takes precedence over a
 * broken theme rule.
 */
#include "Theming/ThemeDictionaryParser.h"

#include <QList>
#include <QXmlStreamReader>
#include <new>
#include <utility>

#include "Theming/EntityBudget.h"
#include "Theming/ThemeValueParsers.h"
#include "Theming/ThemeXml.h"

namespace tamsek {
namespace {

constexpr QStringView kRootNotDictionary =
    u"A theme file's root element must be <ResourceDictionary>.";
constexpr QStringView kMissingKey = u"<%1> is missing its x:Key attribute.";
constexpr QStringView kDuplicateKey = u"Duplicate x:Key '%1'.";
constexpr QStringView kUnsupportedElement =
    u"Unsupported element <%1>. Themes may contain: Color, SolidColorBrush, FontFamily, "
    u"Thickness, CornerRadius, x:Double, x:String.";
constexpr QStringView kEmptyValue = u"<%1 x:Key=\"%2\"> has an empty value.";
constexpr QStringView kMissingBrushColor =
    u"<SolidColorBrush x:Key=\"%1\"> is missing its Color attribute.";
constexpr QStringView kUnresolvedBrushColor =
    u"<SolidColorBrush x:Key=\"%1\"> references '%2', which is not a Color defined in this "
    u"theme file.";

constexpr QStringView kStaticResourcePrefix = u"{StaticResource ";

// A brush waiting for its colour: `key` is the brush's own key, `name` the colour key it refers
// to.
struct PendingReference {
  QString key;
  QString name;
};

// Reads the entries of one document; the first broken rule is kept in error_.
class EntryReader {
 public:
  // Keeps a reference, so the XML reader must outlive this object; both move through the document
  // together.
  explicit EntryReader(QXmlStreamReader& reader) : reader_(reader) {}

  // With the reader on a child of the root: stores the entry and leaves the reader on the
  // child's end element, or answers false when the entry breaks a rule.
  bool ReadEntry();
  // Replaces the brush placeholders by brushes of the colours they reference.
  bool ResolveReferences();

  // Empties the member by moving it out, so it is called once, after the last entry is resolved.
  ThemeDictionary TakeDictionary() { return std::move(dictionary_); }
  const QString& Error() const { return error_; }

 private:
  // Returns false so that a caller can record the message and give up in one statement.
  bool Fail(QString message) {
    error_ = std::move(message);
    return false;
  }
  // The element's trimmed text; empty text breaks the rule on empty values.
  std::optional<QString> RequiredText(QStringView element, const QString& key);
  bool ReadBrush(const QString& key, const QXmlStreamAttributes& attributes);
  // Stores the parsed value, or keeps the parser's message.
  template <typename T>
  bool Store(const QString& key, std::optional<T> value, const QString& message) {
    // `message` is a reference to the string that the parser call in the same argument list fills,
    // so it is read here only after that call has finished, whatever the order of the arguments.
    if (!value) return Fail(message);
    dictionary_.insert(key, std::move(*value));
    return true;
  }

  QXmlStreamReader& reader_;
  ThemeDictionary dictionary_;
  // In document order, so the first brush without a valid colour is the one reported.
  QList<PendingReference> pending_;
  QString error_;
};

bool EntryReader::ReadEntry() {
  // The local name without its prefix: <x:Double> arrives as "Double". It is copied because
  // reading the content moves the reader on to other tokens.
  const QString element = reader_.name().toString();
  const QXmlStreamAttributes attributes = reader_.attributes();
  const std::optional<QString> found_key = ThemeXml::Key(attributes);
  if (!found_key) return Fail(kMissingKey.toString().arg(element));
  const QString& key = *found_key;
  if (dictionary_.contains(key)) return Fail(kDuplicateKey.toString().arg(key));

  QString message;
  // Handled before RequiredText because a String may be empty and keeps its surrounding blanks.
  if (element == u"String") {
    dictionary_.insert(key, ThemeXml::ReadTextContent(reader_));
    return true;
  }
  if (element == u"SolidColorBrush") return ReadBrush(key, attributes);
  // Tested before the text is read, so an unknown element without text is reported as unsupported
  // and not as empty.
  if (element != u"Color" && element != u"Double" && element != u"Thickness" &&
      element != u"FontFamily" && element != u"CornerRadius") {
    return Fail(kUnsupportedElement.toString().arg(element));
  }
  const std::optional<QString> text = RequiredText(element, key);
  if (!text) return false;
  if (element == u"Color") {
    return Store(key, ThemeValueParsers::ParseColor(*text, &message), message);
  }
  if (element == u"Double") {
    return Store(key, ThemeValueParsers::ParseNumber(*text, &message), message);
  }
  if (element == u"Thickness") {
    return Store(key, ThemeValueParsers::ParseThickness(*text, &message), message);
  }
  if (element == u"CornerRadius") {
    return Store(key, ThemeValueParsers::ParseCornerRadius(*text, &message), message);
  }
  // Only FontFamily is left, and its parser returns a value in every case, so there is no message
  // to pass on.
  dictionary_.insert(key, ThemeValueParsers::ParseFontFamily(*text));
  return true;
}

std::optional<QString> EntryReader::RequiredText(QStringView element, const QString& key) {
  QString text = ThemeXml::ReadTextContent(reader_).trimmed();
  if (text.isEmpty()) {
    // The two-argument form of arg fills both places in one pass, so a key that itself contains
    // "%2" is shown as written.
    Fail(kEmptyValue.toString().arg(element, key));
    return std::nullopt;
  }
  return text;
}

bool EntryReader::ReadBrush(const QString& key, const QXmlStreamAttributes& attributes) {
  // Moves to the end element first, so that the returns below leave the reader where ReadEntry's
  // caller expects it.
  reader_.skipCurrentElement();
  if (!attributes.hasAttribute(QString(), QStringLiteral("Color"))) {
    return Fail(kMissingBrushColor.toString().arg(key));
  }
  const QStringView value = attributes.value(QString(), QStringLiteral("Color"));
  QString name;
  // Text that is not a complete reference, "{StaticResource }" included, falls through to
  // ParseColor and is judged as a colour.
  if (ThemeDictionaryParser::TryParseStaticResourceRef(value, &name)) {
    // The placeholder makes the key count as taken until the reference is resolved.
    dictionary_.insert(key, SolidColorBrush{});
    pending_.append({key, name});
    return true;
  }
  QString message;
  const std::optional<QColor> color = ThemeValueParsers::ParseColor(value, &message);
  if (!color) return Fail(message);
  dictionary_.insert(key, SolidColorBrush{*color});
  return true;
}

bool EntryReader::ResolveReferences() {
  for (const PendingReference& reference : pending_) {
    const auto target = dictionary_.constFind(reference.name);
    // Only a QColor will do: a reference to another brush or to a number gives null here, just
    // like an unknown name.
    const QColor* color =
        target == dictionary_.constEnd() ? nullptr : std::get_if<QColor>(&target.value());
    if (color == nullptr) {
      return Fail(kUnresolvedBrushColor.toString().arg(reference.key, reference.name));
    }
    // Overwrites the placeholder under the same key. The colour is copied into the new brush
    // before insert changes the dictionary that `color` points into.
    dictionary_.insert(reference.key, SolidColorBrush{*color});
  }
  return true;
}

}  // namespace

// Covers the budget check and the parsing alike, so running out of memory in either gives the same
// message.
std::optional<ThemeDictionary> ThemeDictionaryParser::Parse(const QString& text, QString* error) {
  try {
    return ParseDocument(text, error);
  } catch (const std::bad_alloc&) {
    *error = ThemeXml::kOutOfMemory.toString();
    return std::nullopt;
  }
}

std::optional<ThemeDictionary> ThemeDictionaryParser::ParseDocument(const QString& text,
                                                                    QString* error) {
  // Must come before the reading below, which expands entities as it goes.
  if (EntityBudget::IsExceeded(text)) {
    *error = EntityBudget::kExceededMessage.toString();
    return std::nullopt;
  }
  QXmlStreamReader reader(text);
  EntryReader entries(reader);
  bool valid = false;
  QString rule_error;
  if (reader.readNextStartElement()) {
    if (reader.name() == u"ResourceDictionary") {
      // The first broken rule ends the loop; what follows it is then read only to see whether the
      // XML is well-formed.
      valid = true;
      while (valid && reader.readNextStartElement()) valid = entries.ReadEntry();
      valid = valid && entries.ResolveReferences();
      if (!valid) rule_error = entries.Error();
    } else {
      rule_error = kRootNotDictionary.toString();
    }
  }
  // Malformed XML anywhere in the text wins over a rule broken before the reader got there.
  if (!ThemeXml::ReadToEnd(reader)) {
    *error = ThemeXml::ErrorMessage(reader);
    return std::nullopt;
  }
  if (!valid) {
    *error = rule_error;
    return std::nullopt;
  }
  return entries.TakeDictionary();
}

bool ThemeDictionaryParser::TryParseStaticResourceRef(QStringView value, QString* name) {
  name->clear();
  const QStringView trimmed = value.trimmed();
  // The prefix is matched with its letter case and its trailing blank. "{StaticResource
  // ColorAccent}" has 28 characters: 16 of prefix, 11 of name and the closing brace.
  if (trimmed.size() < kStaticResourcePrefix.size() || !trimmed.startsWith(kStaticResourcePrefix) ||
      !trimmed.endsWith(u'}')) {
    return false;
  }
  *name =
      trimmed
          .sliced(kStaticResourcePrefix.size(), trimmed.size() - kStaticResourcePrefix.size() - 1)
          .trimmed()
          .toString();
  // The name is empty whenever the answer is false.
  return !name->isEmpty();
}

}  // namespace tamsek
