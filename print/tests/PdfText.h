#pragma once
// Reads text and page geometry back from PDF files with poppler's pdftotext.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

struct PdfWord {
    int page = 0;
    QString text;
    QRectF boxMm; // from the page's top-left corner
};

struct PdfPage {
    QSizeF sizeMm;
};

struct PdfContent {
    QVector<PdfPage> pages;
    QVector<PdfWord> words;

    // Words whose text contains `part`, in reading order.
    QVector<PdfWord> find(const QString &part) const;
    QVector<PdfWord> findExact(const QString &text) const;
    QString allText() const;
};

PdfContent readPdf(const QString &path);
