// Who the plug-in is to browsers and to the page.
#pragma once

constexpr char kPluginName[] = "VelkBrowserPlugin";
constexpr char kPluginMimeType[] = "application/x-velkbrowserplugin";
constexpr char kPluginDescription[] = "Velk Browser Plugin";
constexpr char kPluginVersion[] = "1.4.0.3";
constexpr char kPluginModuleName[] = "npVelkBrowserPlugin";

// The plug-in's MIME records: "mime type:extensions:description;" each.
constexpr char kPluginMetadata[] = "application/x-velkbrowserplugin::Velk Browser Plugin;";
