#include "shell/CommandLineHelp.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

QString CommandLineHelpCaption()
{
    return QStringLiteral("Командная строка Ondravelix");
}

QString CommandLineHelpText()
{
    return QStringLiteral(
        "Ondravelix [-read -stop -readbuf -s n -v n -p n -h -exit] [filename]\n\n"
        "-read\t\tЧтение загруженного файла;\n"
        "-readbuf\t\tчтение буфера обмена;\n"
        "-stop\t\tостановка чтения;\n"
        "-s n\t\tустановка скорости чтения (0<=n<=255)\n"
        "-v n\t\tустановка громкости (0<=n<=255)\n"
        "-p n\t\tустановка тембра голоса (0<=n<=255)\n"
        "-h\t\tсправка по командной строке;\n"
        "-exit\t\tвыход из программы без предупреждения.\n\n"
        "Пример:  ondravelix -v 100 -p 50 -s 200 myfile.txt -read\n\n"
        "Порядок следования параметров не важен.\n"
        "Путь, содержащий пробелы, заключается в двойные кавычки.");
}

QString ExportHelpText()
{
    return QStringLiteral(
        "ondravelix --export-mp3 ФАЙЛ.mp3 ДОКУМЕНТ [--title НАЗВАНИЕ] [--encoding cp1251|cp866|koi8-r|utf-8]\n\n"
        "--export-mp3\tозвучивание всего документа в файл MP3 без окна и звука:\n"
        "\t\tголос, скорость, тембр, громкость, словарь и формат записи\n"
        "\t\tберутся из настроек программы;\n"
        "--title\t\tназвание в теге файла (по умолчанию имя документа);\n"
        "--encoding\tкодировка текстового документа вместо угаданной.");
}

namespace {

void Print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

} // namespace

void ShowCommandLineHelp()
{
    // Without a display the box's own text goes to the terminal.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        Print(CommandLineHelpText());
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, CommandLineHelpCaption(), CommandLineHelpText(),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void PrintCommandLineHelp()
{
    Print(CommandLineHelpText() + QStringLiteral("\n\n") + ExportHelpText());
}

void PrintVersion()
{
    std::printf("Ondravelix %s\n", ONDRAVELIX_VERSION);
    std::fflush(stdout);
}
