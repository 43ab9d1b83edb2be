#include "AppBuilder.h"

#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <cstdio>
#include <cstdlib>

#include "util/ByteFormatter.h"

// The font resource is linked from a static library: without this call nothing would pull it in.
// Q_INIT_RESOURCE names a global function, so it cannot stand in a namespace.
static void InitFontResource() { Q_INIT_RESOURCE(Fonts); }

namespace tamsek {
namespace {

// Where the build embeds the Inter faces (see this folder's CMakeLists.txt).
constexpr auto kFontFolder = ":/fonts";

void ForwardQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
  std::fflush(stderr);
  // Qt would abort next; its message already says everything a crash record would.
  if (type == QtFatalMsg) std::_Exit(EXIT_FAILURE);
}

}  // namespace

void InstallQtMessageFilter() { qInstallMessageHandler(ForwardQtMessage); }

bool RegisterBundledFonts() {
  InitFontResource();
  const QStringList faces = QDir(QString::fromLatin1(kFontFolder)).entryList(QDir::Files);
  bool all_loaded = !faces.isEmpty();
  for (const QString& face : faces) {
    const QString path = QString::fromLatin1(kFontFolder) + u'/' + face;
    all_loaded = QFontDatabase::addApplicationFont(path) >= 0 && all_loaded;
  }
  return all_loaded;
}

void ApplyLocaleDecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  if (separator.isEmpty()) return;
  ByteFormatter::SetDecimalSeparator(separator.toUcs4().front());
}

std::unique_ptr<QApplication> BuildQtApp(int& argc, char** argv) {
  InstallQtMessageFilter();
  auto app = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamsek"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
  RegisterBundledFonts();
  ApplyLocaleDecimalSeparator();
  return app;
}

}  // namespace tamsek
