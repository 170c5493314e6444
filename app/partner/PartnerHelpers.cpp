/*
 * Cleans and shortens text without splitting what a reader sees as one character. The name cleaner
 * filters and trims first and cuts last, so dropped characters use up none of the length.
 */
#include "app/partner/PartnerHelpers.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace zovaz {

QString stringPrefix(const QString& text, int n) {
    if (n <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < n) {
        const qsizetype next = finder.toNextBoundary();
        // The finder gives -1 past the end, so a text with fewer than n characters comes back
        // whole.
        if (next < 0)
            return text;
        end = next;
        ++count;
    }
    return text.left(end);
}

QString sanitizePartnerName(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        // Format characters include the zero-width joiner, so a joined emoji falls apart into its
        // parts, each counted towards the 20.
        if (cat == QChar::Other_Control || cat == QChar::Other_Format)
            continue;
        kept.append(QString::fromUcs4(&c, 1));
    }
    // Trim spaces (Zs) and tabs at both ends, scalar by scalar.
    auto trimmable = [](char32_t c) { return c == U'\t' || QChar::category(c) == QChar::Separator_Space; };
    const QList<uint> scalars = kept.toUcs4();
    qsizetype from = 0, to = scalars.size();
    while (from < to && trimmable(scalars[from]))
        ++from;
    while (to > from && trimmable(scalars[to - 1]))
        --to;
    const QString trimmed = QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + from, to - from);
    return stringPrefix(trimmed, 20);
}

} // namespace zovaz
