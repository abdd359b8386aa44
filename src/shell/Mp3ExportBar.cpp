#include "shell/Mp3ExportBar.h"
#include "reading/Mp3ExportJob.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>

Mp3ExportBar::Mp3ExportBar(Mp3ExportJob *job, QWidget *parent)
    : QWidget(parent), bar_(new QProgressBar(this)), cancel_(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    bar_->setRange(0, 100);
    bar_->setFormat(QStringLiteral("MP3: %p%"));
    bar_->setTextVisible(true);
    bar_->setFixedWidth(140);
    cancel_->setText(QStringLiteral("Отмена"));
    cancel_->setToolTip(QStringLiteral("Прервать сохранение в MP3"));
    cancel_->setAutoRaise(true);
    layout->addWidget(bar_);
    layout->addWidget(cancel_);
    hide();

    connect(cancel_, &QToolButton::clicked, job, &Mp3ExportJob::Cancel);
    connect(job, &Mp3ExportJob::started, this, [this] {
        bar_->setValue(0);
        bar_->setToolTip(QString());
        cancel_->setEnabled(true);
        show();
    });
    connect(job, &Mp3ExportJob::progress, this, [this](int percent, const QString &line) {
        bar_->setValue(percent);
        bar_->setToolTip(line.trimmed());
    });
    connect(cancel_, &QToolButton::clicked, this, [this] { cancel_->setEnabled(false); });
    connect(job, &Mp3ExportJob::cancelled, this, &QWidget::hide);
    connect(job, &Mp3ExportJob::finished, this, &QWidget::hide);
    connect(job, &Mp3ExportJob::failed, this, &QWidget::hide);
}
