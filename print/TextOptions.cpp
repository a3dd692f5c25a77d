/*
 * Sets the default fonts; the page number font copies the footer font after it is made italic, so
 * it is italic too.
 */
#include "print/TextOptions.h"

TTextOptions::TTextOptions()
    : BodyFont(QStringLiteral("Arial"), 10),
      HeaderFont(QStringLiteral("Times New Roman"), 18, QFont::Bold),
      FooterFont(QStringLiteral("Times New Roman"), 10),
      PageNumText(QStringLiteral("Page %d"))
{
    FooterFont.setItalic(true);
    PageNumFont = FooterFont;
}
