#pragma once
// The process's current folder for a scope: what a name relative to it opens.
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace mainWindowTest {

class TScopedCurrentFolder {
public:
    explicit TScopedCurrentFolder(const std::string& folder) : previous_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(QString::fromStdString(folder)));
    }
    ~TScopedCurrentFolder() { QDir::setCurrent(previous_); }
    TScopedCurrentFolder(const TScopedCurrentFolder&) = delete;
    TScopedCurrentFolder& operator=(const TScopedCurrentFolder&) = delete;

private:
    QString previous_;
};

} // namespace mainWindowTest
