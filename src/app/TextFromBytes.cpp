/*
 * Tries strict UTF-8 first and reads the same bytes again as Latin-1 if that fails.
 */
#include "app/TextFromBytes.h"

#include <QByteArrayView>
#include <QStringDecoder>

QString TextFromBytes(const std::string& bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(view);
}
