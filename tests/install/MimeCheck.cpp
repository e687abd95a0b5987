// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the MIME type the desktop's shared-mime-info database gives each file, one a line, as
// file managers see them (the database is found through XDG_DATA_HOME and XDG_DATA_DIRS).
//   varnock-mimecheck FILE...
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", qPrintable(database.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name()));
    return 0;
}
