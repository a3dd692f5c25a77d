// libFuzzer target: document templates (.pmk) with arbitrary text and values, laid out and painted
// onto a recorded page (QPicture) with real fonts. Besides the sanitizers' checks it aborts when
// the layout is not repeatable or draws more than its directives and lines allow.
//
// Input: five bytes of page set-up (resolution, width, height, margin, scale), then NUL-separated
// Windows-1250 texts: the template, Logger, Serial, Capacity, Company, Dimensions, Note and the 51
// table texts.
#include "core/Cp1250.h"
#include "print/TemplateRenderer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

// Fontconfig keeps the patterns of the fallback fonts Qt matched for a text as long as the process
// lives; LeakSanitizer reports them as lost.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pmk_fuzz";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const int dpi = 36 + data[0] * 2;                    // 36..546
    const int width = 20 + data[1] * 8;                  // up to 2060 px
    const int height = 20 + data[2] * 8;
    const int margin = data[3] % 64;
    const int scale = 1 + data[4] % 32;
    const QRect page(QPoint(margin, margin), QPoint(width - margin, height - margin));

    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 5, qsizetype(size - 5));
    const QList<QByteArray> texts = rest.split('\0');
    const QStringList lines = DecodeTemplate(texts.value(0));
    TemplateValues values;
    QString *fields[] = {&values.Logger, &values.Serial, &values.Capacity, &values.Company, &values.Dimensions,
                         &values.Note};
    int t = 1;
    for (QString *f : fields)
        *f = Cp1250ToUnicode(texts.value(t++));
    for (QString &cell : values.Table)
        cell = Cp1250ToUnicode(texts.value(t++));

    QPicture picture;
    QPainter painter(&picture);
    const PainterTemplateMetrics metrics(&picture, dpi);
    const std::vector<TemplateOp> ops = LayoutTemplate(lines, values, page, scale, metrics);
    check(ops == LayoutTemplate(lines, values, page, scale, metrics));

    // Each directive starts with a template "{": at most a table's rows, parts and frame lines
    // each. Each line: one text, or the lines of a multi-line value down to the page's foot.
    long long parts = 0;
    for (const QString &cell : values.Table)
        parts += cell.count(QLatin1Char('|')) + 1;
    long long braces = 0;
    for (const QString &l : lines)
        braces += l.count(QLatin1Char('{'));
    const long long perLine = std::max(page.bottom() - page.top(), 0) / 3 + 3;
    check(!ops.empty() && ops.size() <= size_t(2 + lines.size() * perLine + braces * (19 + parts)));

    TemplateRenderer renderer;
    renderer.Values = values;
    renderer.SetLines(lines);
    renderer.SetTemplateCanvas(&painter, dpi);
    renderer.SetTemplatePage(page, scale);
    renderer.RenderTemplate();
    painter.end();
    QCoreApplication::processEvents();   // lets the font cache expire what it no longer needs
    return 0;
}
