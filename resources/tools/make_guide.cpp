// Writes the user guide as a PDF from its Markdown source, at build time.
//   plumo_make_guide <source.md> <output.pdf>

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

// Reads the whole source, lays it out as a document and prints it to the PDF. Returns 2 for wrong
// arguments and 1 for a file error, so that a build step can stop on either.
int main(int argc, char **argv)
{
    // No display is needed to lay out text.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: plumo_make_guide <source.md> <output.pdf>\n";
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "cannot read " << source.fileName() << ": " << source.errorString() << "\n";
        return 1;
    }
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(source.readAll()));

    // QSaveFile writes to a temporary file, so an earlier guide stays in place until commit()
    // succeeds.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        QTextStream(stderr) << "cannot write " << out.fileName() << ": " << out.errorString() << "\n";
        return 1;
    }
    {
        // The block ends the writer's life before commit(), so that nothing still writes to the
        // file when it is put in place.
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("Plumo guidelines"));
        writer.setCreator(QStringLiteral("Plumo"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        doc.print(&writer);
    }
    // Write errors during printing show up here, as commit() then fails and leaves the target
    // untouched.
    if (!out.commit()) {
        QTextStream(stderr) << "cannot write " << out.fileName() << "\n";
        return 1;
    }
    return 0;
}
