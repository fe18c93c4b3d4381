// The plug-in's fixed identifiers and its maker, for the C++ code and the
// resource script alike (preprocessor definitions only: windres includes
// this file). The registration scripts spell the class identifier, the
// maker and the plug-in entry out, as the registrar takes them verbatim;
// the registration test checks that they agree with these. The type
// library's IDL gets the identifiers from the build, without the braces
// that widl does not read.
#pragma once

// The ActiveX control's class identifier.
#define VELK_PLUGIN_CLASS_ID "{665E0262-5983-46F5-8353-ED208968B4EB}"
// The type library's identifier (%LIBID% in the scripts).
#define VELK_PLUGIN_TYPE_LIBRARY_ID "{94CFD734-1020-42B7-9ED0-0AF7066011F8}"
// The application identifier (%APPID% in the scripts).
#define VELK_PLUGIN_APPLICATION_ID "{5E0F34BA-8164-47C0-A486-341CA346853D}"
// The interfaces and the second class that the type library declares.
#define VELK_PLUGIN_CONTROL_INTERFACE_ID "{F7E8486F-7DEA-4C14-B5A8-C5EEA642C38F}"
#define VELK_PLUGIN_SCRIPT_OBJECT_INTERFACE_ID "{562E87B3-48D4-43D1-9B66-A67FA7DD8C2F}"
#define VELK_PLUGIN_EVENT_SOURCE_INTERFACE_ID "{62D9A60F-3ADE-4EF0-9E0A-06EC1C2CDC4D}"
#define VELK_PLUGIN_SCRIPT_OBJECT_CLASS_ID "{AE3872CE-D364-4DB3-A8FF-84573FA58180}"

#define VELK_MAKER_NAME "Velk Systems"
#define VELK_MAKER_DOMAIN "velk.example"
// The per-user browser-plug-in entry: the maker's domain, "/", the plug-in.
#define VELK_PLUGIN_ENTRY_ID VELK_MAKER_DOMAIN "/VelkBrowserPlugin"
// The version browsers read from that entry, which is not the library's.
#define VELK_PLUGIN_ENTRY_VERSION "1.3.0.0"

// Resource identifiers.
#define VELK_MODULE_NAME_STRING_ID 98
#define VELK_APPLICATION_ID_SCRIPT_ID 101
#define VELK_CONTROL_SCRIPT_ID 103
