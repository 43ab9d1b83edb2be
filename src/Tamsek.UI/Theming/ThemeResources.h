#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <variant>

#include "Theming/ThemeValue.h"

namespace tamsek {

// Which variant of the control look (palette, standard controls) the application asks for.
enum class ThemeVariant {
  Dark,
  Light,
};

// The application's theme resources: a list of merged dictionaries, looked up by key from the
// last to the first, so a later dictionary wins and a key it lacks keeps the value of one below.
// The first dictionary is the start-up Dark dictionary and stays underneath every applied theme.
// Views read their colours, fonts and sizes here by key and restyle themselves on Changed.
// UI thread only.
class ThemeResources final : public QObject {
  Q_OBJECT

 public:
  // Starts with the start-up Dark dictionary alone and the dark variant.
  explicit ThemeResources(QObject* parent = nullptr);

  // The value of the last merged dictionary holding the key, or null. The pointer is valid
  // until the merged dictionaries change.
  const ThemeValue* Find(const QString& key) const;

  // That value if it is a T (QColor, SolidColorBrush, FontFamily, QMarginsF for a thickness,
  // CornerRadius, double or QString); nullopt when no dictionary holds the key or the value
  // found is of another kind, so the caller falls back to its own default.
  template <typename T>
  std::optional<T> Get(const QString& key) const {
    const ThemeValue* value = Find(key);
    const T* typed = value == nullptr ? nullptr : std::get_if<T>(value);
    return typed == nullptr ? std::nullopt : std::optional<T>(*typed);
  }

  const QList<ThemeDictionaryPtr>& MergedDictionaries() const { return merged_; }
  void AppendMergedDictionary(ThemeDictionaryPtr dictionary);
  void ReplaceMergedDictionary(qsizetype index, ThemeDictionaryPtr dictionary);
  void RemoveMergedDictionary(qsizetype index);

  ThemeVariant RequestedVariant() const { return requested_variant_; }
  void SetRequestedVariant(ThemeVariant variant);

  // Holds Changed back until the outermost batch ends, so that the several changes of one theme
  // apply restyle the views once, when all of them are in place.
  class ChangeBatch {
   public:
    explicit ChangeBatch(ThemeResources& resources);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

   private:
    ThemeResources& resources_;
  };

 Q_SIGNALS:
  // The resources or the requested variant changed; raised once per change or batch.
  void Changed();

 private:
  void NotifyChanged();

  QList<ThemeDictionaryPtr> merged_;
  ThemeVariant requested_variant_ = ThemeVariant::Dark;
  int open_batches_ = 0;
  bool change_pending_ = false;
};

}  // namespace tamsek
