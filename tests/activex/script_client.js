// The control as a page's script uses it, run by Wine's script host after
// the control was registered: cscript //nologo script_client.js <failure>
// where <failure> is the text CloseSession fails with for an unknown
// session, in the user's language. The host cannot wait (WScript.Sleep is
// not implemented), so every answer here settles inside `then`.
var failures = 0;
var checks = 0;

// The value as a readable ASCII text: the host's output is no UTF-8.
function show(value) {
  if (typeof value !== "string") return String(value);
  var text = "";
  for (var i = 0; i < value.length; ++i) {
    var code = value.charCodeAt(i);
    text += code < 128 ? value.charAt(i) : "\\u" + ("000" + code.toString(16)).slice(-4);
  }
  return "\"" + text + "\"";
}

function check(what, got, expected) {
  ++checks;
  if (got === expected) return;
  ++failures;
  WScript.Echo("FAIL " + what + ": got " + show(got) + ", expected " + show(expected));
}

// How the answer settled inside `then`.
function settle(what, promise) {
  var outcome = { settled: false };
  promise.then(function (value) {
    outcome.settled = true;
    outcome.value = value;
  }, function (failure) {
    outcome.settled = true;
    outcome.failure = failure;
  });
  check(what + " settled inside then", outcome.settled, true);
  return outcome;
}

function resolved(what, promise) {
  var outcome = settle(what, promise);
  check(what + " failure", outcome.failure, undefined);
  return outcome.value;
}

var plugin = new ActiveXObject("Velk.VelkBrowserPlugin");
check("version", plugin.version, "1.4.0.3");

var systems = resolved("GetCryptoSystems", plugin.GetCryptoSystems());
check("crypto systems", systems.length, 2);
check("first crypto system", systems[0], "GOST");
check("second crypto system", systems[1], "RSA");

var session = resolved("InitSession", plugin.InitSession("GOST", ""));
check("session id is a text", typeof session, "string");
// The fake provider signs with the block "VCERT_CmsBlkDetSignMem#1".
check("SignString", resolved("SignString", plugin.SignString(session, "text")), "VkNFUlRfQ21zQmxrRGV0U2lnbk1lbSMx");

var closed = settle("CloseSession of no session", plugin.CloseSession("no such id"));
check("CloseSession of no session resolved", closed.value, undefined);
check("CloseSession of no session fails with", closed.failure, WScript.Arguments.Item(0));

// The page's stream object: its read answers [base64 piece, done] arrays.
var pieces = [["YQ==", false], ["Yg==", false], ["Yw==", true]];  // "a", "b", "c"
var sizes = [];
var page = {
  read: function (size) {
    sizes.push(size);
    return pieces[sizes.length - 1];
  }
};
var stream = resolved("SignStreamFile", plugin.SignStreamFile(session, page, false));
// What the fake provider makes of each piece, in base64.
var signed = [
  ["", false],
  ["VkNFUlRfQ21zU3RyQXR0U2lnblVwZGF0ZU1lbSMx", false],  // VCERT_CmsStrAttSignUpdateMem#1
  ["VkNFUlRfQ21zU3RyQXR0U2lnblVwZGF0ZU1lbSMyVkNFUlRfQ21zU3RyQXR0U2lnbkZpbmFsTWVtIzE=", true]
];
for (var i = 0; i < signed.length; ++i) {
  var answer = resolved("readSigned " + i, stream.readSigned(4096));
  check("readSigned " + i + " length", answer.length, 2);
  check("readSigned " + i + " data", answer[0], signed[i][0]);
  check("readSigned " + i + " done", answer[1], signed[i][1]);
}
check("reads of the page's stream", sizes.join(","), "4096,4096,4096");
check("CloseSession", resolved("CloseSession", plugin.CloseSession(session)), true);

WScript.Echo(checks + " checks, " + failures + " failed");
WScript.Quit(failures === 0 ? 0 : 1);
