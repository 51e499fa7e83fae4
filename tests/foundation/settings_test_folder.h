#pragma once
// Points the settings at a fresh temporary folder for the lifetime of a test:
// a program folder without Tervolen.ini and a config folder, so that nothing
// touches the user's real settings.
#include "peers.h"
#include "platform/system_info.h"

#include <QByteArray>
#include <QDir>

#include <string>

class SettingsTestFolder {
public:
    SettingsTestFolder()
        : root(testing_support::TempFolder()), appFolder(root + "app/"), configHome(root + "config"),
          hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
          oldConfigHome(qgetenv("XDG_CONFIG_HOME")) {
        QDir().mkpath(QString::fromStdString(appFolder));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome));
        platform::SetApplicationFolder(appFolder);
    }
    ~SettingsTestFolder() {
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        platform::SetApplicationFolder("");
    }
    SettingsTestFolder(const SettingsTestFolder&) = delete;
    SettingsTestFolder& operator=(const SettingsTestFolder&) = delete;

    // Where a settings object constructed now keeps Tervolen.ini.
    std::string ConfigIni() const { return configHome + "/Tervolen/Tervolen.ini"; }
    std::string PortableIni() const { return appFolder + "Tervolen.ini"; }

    const std::string root;
    const std::string appFolder;
    const std::string configHome;

private:
    const bool hadConfigHome;
    const QByteArray oldConfigHome;
};
