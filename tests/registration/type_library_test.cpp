// The type library inside the plug-in library, read with OLE Automation as
// a development tool or a script host reads it: its names and help texts,
// its identifiers, and what its interfaces and classes are made of.
#include <gtest/gtest.h>
#include <windows.h>

#include <oleauto.h>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/resources/registration_ids.h"
#include "tests/registration/installed_plugin.h"

namespace {

#define WIDE_TEXT(text) L"" text
#define WIDE(text) WIDE_TEXT(text)

// The standard OLE type library, which holds IDispatch.
const std::wstring kStandardOleLibraryId = L"{00020430-0000-0000-C000-000000000046}";

struct Releaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComOwner = std::unique_ptr<Interface, Releaser>;

struct TextFreer {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using OwnedText = std::unique_ptr<OLECHAR, TextFreer>;

std::wstring Text(const OwnedText& text) { return text ? std::wstring(text.get(), SysStringLen(text.get())) : L""; }

std::wstring GuidText(const GUID& guid) {
  wchar_t text[39];
  return StringFromGUID2(guid, text, 39) != 0 ? text : L"(bad GUID)";
}

struct Documentation {
  std::wstring name;
  std::wstring helpText;
};

// The name and help text of a library (index -1), one of its entries, or a
// type (MEMBERID_NIL).
template <typename Documented, typename Index>
Documentation Describe(Documented& documented, Index index) {
  BSTR name = nullptr;
  BSTR helpText = nullptr;
  const HRESULT result = documented.GetDocumentation(index, &name, &helpText, nullptr, nullptr);
  const OwnedText ownedName(name);
  const OwnedText ownedHelpText(helpText);
  EXPECT_EQ(result, S_OK);
  return {Text(ownedName), Text(ownedHelpText)};
}

// Copies, so that nothing is left to give back.
TLIBATTR LibraryAttributes(ITypeLib& library) {
  TLIBATTR* attributes = nullptr;
  if (library.GetLibAttr(&attributes) != S_OK) {
    ADD_FAILURE() << "GetLibAttr";
    return {};
  }
  const TLIBATTR copy = *attributes;
  library.ReleaseTLibAttr(attributes);
  return copy;
}

TYPEATTR TypeAttributes(ITypeInfo& type) {
  TYPEATTR* attributes = nullptr;
  if (type.GetTypeAttr(&attributes) != S_OK) {
    ADD_FAILURE() << "GetTypeAttr";
    return {};
  }
  const TYPEATTR copy = *attributes;
  type.ReleaseTypeAttr(attributes);
  return copy;
}

// The type that `type` inherits from or implements at `index` (-1: the
// vtable interface of a dual interface).
ComOwner<ITypeInfo> ReferencedType(ITypeInfo& type, UINT index) {
  HREFTYPE reference = 0;
  ITypeInfo* referenced = nullptr;
  if (type.GetRefTypeOfImplType(index, &reference) != S_OK || type.GetRefTypeInfo(reference, &referenced) != S_OK) {
    ADD_FAILURE() << "no type referenced at " << static_cast<int>(index);
  }
  return ComOwner<ITypeInfo>(referenced);
}

std::wstring ContainingLibraryId(ITypeInfo& type) {
  ITypeLib* library = nullptr;
  UINT index = 0;
  if (type.GetContainingTypeLib(&library, &index) != S_OK) return L"(none)";
  const ComOwner<ITypeLib> owned(library);
  return GuidText(LibraryAttributes(*owned).guid);
}

class PluginTypeLibrary : public testing::Test {
 protected:
  void SetUp() override {
    ITypeLib* loaded = nullptr;
    ASSERT_EQ(LoadTypeLib(plugin.windowsPath().c_str(), &loaded), S_OK);
    library.reset(loaded);
  }

  // The library's entry named `name`; throws std::runtime_error.
  ComOwner<ITypeInfo> type(const std::wstring& name) {
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
      if (Describe(*library, static_cast<INT>(index)).name != name) continue;
      ITypeInfo* found = nullptr;
      if (library->GetTypeInfo(index, &found) == S_OK) return ComOwner<ITypeInfo>(found);
    }
    throw std::runtime_error("no type in the library of that name");
  }

  InstalledPlugin plugin;
  ComOwner<ITypeLib> library;
};

TEST_F(PluginTypeLibrary, IsVelkBrowserPluginLibVersion10UnderItsIdentifier) {
  const Documentation documentation = Describe(*library, -1);
  EXPECT_EQ(documentation.name, L"VelkBrowserPluginLib");
  EXPECT_EQ(documentation.helpText, L"VelkBrowserPlugin 1.0 Type Library");
  const TLIBATTR attributes = LibraryAttributes(*library);
  EXPECT_EQ(GuidText(attributes.guid), WIDE(VELK_PLUGIN_TYPE_LIBRARY_ID));
  EXPECT_EQ(attributes.wMajorVerNum, 1);
  EXPECT_EQ(attributes.wMinorVerNum, 0);
  EXPECT_EQ(attributes.syskind, SYS_WIN64);
}

TEST_F(PluginTypeLibrary, DeclaresTheInterfacesAndClassesAlone) {
  struct Entry {
    std::wstring name;
    std::wstring helpText;
    TYPEKIND kind;  // a dual interface's entry is its dispatch side
    std::wstring id;
  };
  const Entry expected[] = {
      {L"IFBControl", L"VelkBrowserPlugin Control Interface", TKIND_DISPATCH, WIDE(VELK_PLUGIN_CONTROL_INTERFACE_ID)},
      {L"IFBComJavascriptObject", L"VelkBrowserPlugin IComJavascriptObject Interface", TKIND_DISPATCH,
       WIDE(VELK_PLUGIN_SCRIPT_OBJECT_INTERFACE_ID)},
      {L"IFBComEventSource", L"VelkBrowserPlugin IFBComEventSource Interface", TKIND_DISPATCH,
       WIDE(VELK_PLUGIN_EVENT_SOURCE_INTERFACE_ID)},
      {L"FBControl", L"VelkBrowserPlugin Control Class", TKIND_COCLASS, WIDE(VELK_PLUGIN_CLASS_ID)},
      {L"FBComJavascriptObject", L"VelkBrowserPlugin ComJavascriptObject Class", TKIND_COCLASS,
       WIDE(VELK_PLUGIN_SCRIPT_OBJECT_CLASS_ID)},
  };
  // No copy of a system interface among them.
  ASSERT_EQ(library->GetTypeInfoCount(), std::size(expected));
  for (UINT index = 0; index < std::size(expected); ++index) {
    const Entry& entry = expected[index];
    SCOPED_TRACE(testing::PrintToString(entry.name));
    const Documentation documentation = Describe(*library, static_cast<INT>(index));
    EXPECT_EQ(documentation.name, entry.name);
    EXPECT_EQ(documentation.helpText, entry.helpText);
    TYPEKIND kind = TKIND_MAX;
    EXPECT_EQ(library->GetTypeInfoType(index, &kind), S_OK);
    EXPECT_EQ(kind, entry.kind);
    ITypeInfo* found = nullptr;
    ASSERT_EQ(library->GetTypeInfo(index, &found), S_OK);
    const ComOwner<ITypeInfo> type(found);
    EXPECT_EQ(GuidText(TypeAttributes(*type).guid), entry.id);
  }
}

TEST_F(PluginTypeLibrary, ScriptInterfacesAreTheSystemsIDispatchWithNoMembersOfTheirOwn) {
  for (const wchar_t* name : {L"IFBControl", L"IFBComJavascriptObject"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    const ComOwner<ITypeInfo> dispatchSide = type(name);
    EXPECT_TRUE(TypeAttributes(*dispatchSide).wTypeFlags & TYPEFLAG_FDUAL);
    const ComOwner<ITypeInfo> vtableSide = ReferencedType(*dispatchSide, static_cast<UINT>(-1));
    ASSERT_TRUE(vtableSide);
    const TYPEATTR attributes = TypeAttributes(*vtableSide);
    EXPECT_EQ(attributes.typekind, TKIND_INTERFACE);
    EXPECT_EQ(attributes.cFuncs, 0);
    ASSERT_EQ(attributes.cImplTypes, 1);
    const ComOwner<ITypeInfo> base = ReferencedType(*vtableSide, 0);
    ASSERT_TRUE(base);
    EXPECT_EQ(Describe(*base, MEMBERID_NIL).name, L"IDispatch");
    EXPECT_EQ(ContainingLibraryId(*base), kStandardOleLibraryId);
  }
  const TYPEATTR eventSource = TypeAttributes(*type(L"IFBComEventSource"));
  EXPECT_FALSE(eventSource.wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_EQ(eventSource.cVars, 0);
}

TEST_F(PluginTypeLibrary, ClassesOfferTheirDefaultInterfaces) {
  struct Implemented {
    std::wstring name;
    INT flags;
  };
  struct Class {
    std::wstring name;
    std::vector<Implemented> interfaces;
  };
  const Class classes[] = {
      {L"FBControl",
       {{L"IFBControl", IMPLTYPEFLAG_FDEFAULT}, {L"IFBComEventSource", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}},
      {L"FBComJavascriptObject", {{L"IFBComJavascriptObject", IMPLTYPEFLAG_FDEFAULT}}},
  };
  for (const Class& expected : classes) {
    SCOPED_TRACE(testing::PrintToString(expected.name));
    const ComOwner<ITypeInfo> coclass = type(expected.name);
    ASSERT_EQ(TypeAttributes(*coclass).cImplTypes, expected.interfaces.size());
    for (UINT index = 0; index < expected.interfaces.size(); ++index) {
      const ComOwner<ITypeInfo> implemented = ReferencedType(*coclass, index);
      ASSERT_TRUE(implemented);
      EXPECT_EQ(Describe(*implemented, MEMBERID_NIL).name, expected.interfaces[index].name);
      INT flags = 0;
      EXPECT_EQ(coclass->GetImplTypeFlags(index, &flags), S_OK);
      EXPECT_EQ(flags, expected.interfaces[index].flags);
    }
  }
}

}  // namespace
