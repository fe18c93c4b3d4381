// The NPAPI records as the browser lays them out, declared only as far as
// the binding and its tests use them; slots nobody here calls stay untyped
// so the tables keep their layout.
#pragma once

#include <cstdint>

#if defined(_WIN32)
// On 32-bit Windows this convention makes the called function pop its arguments, so a definition
// must carry the macro just like its declaration, or the stack is left unbalanced.
#define NP_CALLBACK __stdcall
#else
#define NP_CALLBACK
#endif

extern "C" {

typedef int16_t NPError;
typedef unsigned char NPBool;
typedef char NPUTF8;
// An opaque handle owned by the browser. The code here turns it into text with NameOf before
// comparing it with a member name.
typedef void* NPIdentifier;

// The underlying type is fixed to NPError, so these constants have the same width as the
// functions' results.
enum : NPError {
  NPERR_NO_ERROR = 0,
  NPERR_GENERIC_ERROR = 1,
  NPERR_INVALID_INSTANCE_ERROR = 2,
  NPERR_INVALID_FUNCTABLE_ERROR = 3,
  NPERR_MODULE_LOAD_FAILED_ERROR = 4,
  NPERR_OUT_OF_MEMORY_ERROR = 5,
  NPERR_INVALID_PLUGIN_ERROR = 6,
  NPERR_INVALID_PLUGIN_DIR_ERROR = 7,
  NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
  NPERR_INVALID_PARAM = 9,
};

// The major version in the high byte; the binding needs the scripting calls.
enum : uint16_t { NP_VERSION_MAJOR = 0, NP_VERSION_MINOR = 27 };

// One record per plug-in instance, allocated by the browser. NewInstance puts a heap-allocated
// InstancePtr into `pdata`, and DestroyInstance takes it out again.
struct NPP_t {
  void* pdata;  // the plug-in's
  void* ndata;  // the browser's
};
typedef NPP_t* NPP;

struct NPSavedData {
  int32_t len;
  void* buf;
};

typedef int NPPVariable;
typedef int NPNVariable;
// These are questions the browser asks the plug-in, while the NPNVariable ones go the other way.
// Both typedefs are int and both lists contain 15, so the compiler does not notice when they are
// mixed up.
enum : NPPVariable { NPPVpluginNameString = 1, NPPVpluginDescriptionString = 2, NPPVpluginScriptableNPObject = 15 };
// The page's window object, retained for the caller.
enum : NPNVariable { NPNVWindowNPObject = 15 };

struct NPObject;
struct NPClass;

// The length counts bytes and leaves out any terminator, so readers must go by it and not look for
// a NUL.
struct NPString {
  const NPUTF8* UTF8Characters;
  uint32_t UTF8Length;
};

// Void has to stay first: it is 0, so a value-initialised `NPVariant{}` is a valid void variant
// that can be released without effect.
enum NPVariantType {
  NPVariantType_Void,
  NPVariantType_Null,
  NPVariantType_Bool,
  NPVariantType_Int32,
  NPVariantType_Double,
  NPVariantType_String,
  NPVariantType_Object
};

// `type` tells which union member may be read. A string variant owns its text and an object
// variant owns one reference, and both are given up through releasevariantvalue.
struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    int32_t intValue;
    double doubleValue;
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

// Called from within createobject. It supplies the memory, and the browser then fills in `_class`
// and the reference count.
typedef NPObject* (*NPAllocateFunctionPtr)(NPP npp, NPClass* objectClass);
// Called when the last reference is dropped. It must undo what the class's allocate function did,
// so `new` there needs `delete` here.
typedef void (*NPDeallocateFunctionPtr)(NPObject* object);
typedef void (*NPInvalidateFunctionPtr)(NPObject* object);
typedef bool (*NPHasMethodFunctionPtr)(NPObject* object, NPIdentifier name);
// The arguments stay the caller's and are valid during the call, so an object kept for later must
// be retained. False means failure; on success the caller owns the result.
typedef bool (*NPInvokeFunctionPtr)(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount,
                                    NPVariant* result);
typedef bool (*NPInvokeDefaultFunctionPtr)(NPObject* object, const NPVariant* args, uint32_t argCount,
                                           NPVariant* result);
typedef bool (*NPHasPropertyFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPGetPropertyFunctionPtr)(NPObject* object, NPIdentifier name, NPVariant* result);
typedef bool (*NPSetPropertyFunctionPtr)(NPObject* object, NPIdentifier name, const NPVariant* value);
typedef bool (*NPRemovePropertyFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPEnumerationFunctionPtr)(NPObject* object, NPIdentifier** names, uint32_t* count);
typedef bool (*NPConstructFunctionPtr)(NPObject* object, const NPVariant* args, uint32_t argCount,
                                       NPVariant* result);

// Version 3 tells the browser that the class record extends through `enumerate` and `construct`.
enum : uint32_t { NP_CLASS_STRUCT_VERSION = 3 };

// Class tables are initialised by position, so the order of the slots matters as much as their
// types. A null slot means that the class does not support the operation.
struct NPClass {
  uint32_t structVersion;
  NPAllocateFunctionPtr allocate;
  NPDeallocateFunctionPtr deallocate;
  NPInvalidateFunctionPtr invalidate;
  NPHasMethodFunctionPtr hasMethod;
  NPInvokeFunctionPtr invoke;
  NPInvokeDefaultFunctionPtr invokeDefault;
  NPHasPropertyFunctionPtr hasProperty;
  NPGetPropertyFunctionPtr getProperty;
  NPSetPropertyFunctionPtr setProperty;
  NPRemovePropertyFunctionPtr removeProperty;
  NPEnumerationFunctionPtr enumerate;
  NPConstructFunctionPtr construct;
};

// Script objects derive from this record and are cast back with static_cast, which checks nothing,
// so a class's functions may be given objects of that class alone.
struct NPObject {
  NPClass* _class;
  uint32_t referenceCount;
};

// A table slot this code neither fills nor calls.
typedef void (*NPUnusedFunction)();

typedef NPError (*NPP_NewProcPtr)(char* mimeType, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                                  char* argv[], NPSavedData* saved);
typedef NPError (*NPP_DestroyProcPtr)(NPP instance, NPSavedData** save);
typedef NPError (*NPP_GetValueProcPtr)(NPP instance, NPPVariable variable, void* value);
typedef NPError (*NPP_SetValueProcPtr)(NPP instance, NPNVariable variable, void* value);
typedef NPError (*NPP_SetWindowProcPtr)(NPP instance, void* window);
typedef int16_t (*NPP_HandleEventProcPtr)(NPP instance, void* event);

// The browser finds a function by its offset, so a slot must not be moved or removed even when it
// is unused.
struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPP_NewProcPtr newp;
  NPP_DestroyProcPtr destroy;
  NPP_SetWindowProcPtr setwindow;
  NPUnusedFunction newstream;
  NPUnusedFunction destroystream;
  NPUnusedFunction asfile;
  NPUnusedFunction writeready;
  NPUnusedFunction write;
  NPUnusedFunction print;
  NPP_HandleEventProcPtr event;
  NPUnusedFunction urlnotify;
  void* javaClass;
  NPP_GetValueProcPtr getvalue;
  NPP_SetValueProcPtr setvalue;
};

struct NPNetscapeFuncs {
  uint16_t size;
  uint16_t version;
  NPUnusedFunction geturl;
  NPUnusedFunction posturl;
  NPUnusedFunction requestread;
  NPUnusedFunction newstream;
  NPUnusedFunction write;
  NPUnusedFunction destroystream;
  NPUnusedFunction status;
  NPUnusedFunction uagent;
  void* (*memalloc)(uint32_t size);
  void (*memfree)(void* memory);
  NPUnusedFunction memflush;
  NPUnusedFunction reloadplugins;
  NPUnusedFunction getJavaEnv;
  NPUnusedFunction getJavaPeer;
  NPUnusedFunction geturlnotify;
  NPUnusedFunction posturlnotify;
  NPError (*getvalue)(NPP npp, NPNVariable variable, void* value);
  NPUnusedFunction setvalue;
  NPUnusedFunction invalidaterect;
  NPUnusedFunction invalidateregion;
  NPUnusedFunction forceredraw;
  NPIdentifier (*getstringidentifier)(const NPUTF8* name);
  NPUnusedFunction getstringidentifiers;
  NPIdentifier (*getintidentifier)(int32_t index);
  NPUnusedFunction identifierisstring;
  NPUTF8* (*utf8fromidentifier)(NPIdentifier identifier);  // freed with memfree
  NPUnusedFunction intfromidentifier;
  NPObject* (*createobject)(NPP npp, NPClass* objectClass);
  NPObject* (*retainobject)(NPObject* object);
  void (*releaseobject)(NPObject* object);
  bool (*invoke)(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount,
                 NPVariant* result);
  bool (*invokeDefault)(NPP npp, NPObject* object, const NPVariant* args, uint32_t argCount, NPVariant* result);
  NPUnusedFunction evaluate;
  bool (*getproperty)(NPP npp, NPObject* object, NPIdentifier name, NPVariant* result);
  bool (*setproperty)(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* value);
  NPUnusedFunction removeproperty;
  bool (*hasproperty)(NPP npp, NPObject* object, NPIdentifier name);
  bool (*hasmethod)(NPP npp, NPObject* object, NPIdentifier name);
  void (*releasevariantvalue)(NPVariant* variant);
  void (*setexception)(NPObject* object, const NPUTF8* message);
  NPUnusedFunction pushpopupsenabledstate;
  NPUnusedFunction poppopupsenabledstate;
  NPUnusedFunction enumerate;
  // Runs `function` on the browser's thread: answers settle on any thread.
  void (*pluginthreadasynccall)(NPP npp, void (*function)(void* data), void* data);
};

}  // extern "C"
