// SignXML and VerifyXML through the host beside xmlsec1 on the same
// document and RSA key, with xmllint's exclusive canonicalisation as the
// floor: our digest value is the base64 text of the whole canonical
// document, so canonicalising is the least either operation does. xmlsec1
// has no GOST here; GOST is measured alone. Where the host refuses a
// message (more than 64 MiB to it, more than 1 MiB from it) the direct
// call, in a process of its own, stands in.
import { readFileSync } from "node:fs";
import path from "node:path";

import { demoProfile, runMeasured, secondsSince, withHost } from "./measuring.mjs";
import { measurePairs } from "./pairs.mjs";
import { mebibytes, markdown, ratio, seconds, size } from "./table.mjs";
import { writeRecordsDocument } from "./test_data.mjs";

const MB = 1000 * 1000;

// Our signature's shape for xmlsec1: exclusive canonicalisation, RSA-SHA1,
// the enveloped transform, in front of the root's first child. xmlsec1 has
// no base64 "digest", so its digest is SHA-1; it adds the certificate, as
// our CMS signature carries it.
const XMLSEC_TEMPLATE =
  '<ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#"><ds:SignedInfo>' +
  '<ds:CanonicalizationMethod Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"/>' +
  '<ds:SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/>' +
  '<ds:Reference URI=""><ds:Transforms>' +
  '<ds:Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>' +
  '<ds:Transform Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"/></ds:Transforms>' +
  '<ds:DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/><ds:DigestValue/></ds:Reference>' +
  "</ds:SignedInfo><ds:SignatureValue/><ds:KeyInfo><ds:X509Data/></ds:KeyInfo></ds:Signature>\n";

// One page method on the document through the host: its time.
async function throughHost(build, label, method, system, text) {
  const { value, peakMiB } = await withHost(build, label, async (plugin) => {
    const session = await plugin.InitSession(system, "");
    const started = process.hrtime.bigint();
    const answer = await plugin[method](session, text);
    if (method === "VerifyXML" && !(answer.length === 1 && answer[0].Error === 0)) {
      throw new Error(`VerifyXML answered ${JSON.stringify(answer)}`);
    }
    return { seconds: secondsSince(started) };
  });
  return { ...value, peakMiB };
}

// The whole process, as for the tools; the call alone beside it.
function direct(build, args) {
  const run = runMeasured(path.resolve(build, "bench", "xml_signature_file"), args);
  return { ...run, callSeconds: JSON.parse(run.stdout).seconds };
}

// One pair's our side: each operation by a direct call, which also writes
// the signed document the others read, then through the host. `tag` tells
// the profiles of the pair's hosts apart.
async function ourSide(build, system, file, plain, tag) {
  const signedFile = file(`signed-${system}.xml`);
  const directSign = direct(build, ["sign", system, file("plain.xml"), signedFile]);
  const directVerify = direct(build, ["verify", system, signedFile]);
  const label = (method) => `${method}-${system}-${tag}`;
  const hostSign = await throughHost(build, label("SignXML"), "SignXML", system, plain);
  const signed = readFileSync(signedFile, "utf8");
  const hostVerify = await throughHost(build, label("VerifyXML"), "VerifyXML", system, signed);
  return { directSign, directVerify, hostSign, hostVerify };
}

// One pair's tool side: xmlsec1 where it has the system, and xmllint's
// canonical form of the plain and of our signed document.
function toolSide(system, file, rsa) {
  const canonical = (document) => runMeasured("xmllint", ["--huge", "--exc-c14n", document], { stdout: "/dev/null" });
  const figures = {
    canonicalPlain: canonical(file("plain.xml")),
    canonicalSigned: canonical(file(`signed-${system}.xml`)),
  };
  if (system === "RSA") {
    figures.xmlsecSign = runMeasured("xmlsec1", ["--sign", "--privkey-pem", `${rsa.key},${rsa.certificate}`,
      "--output", file("xmlsec-signed.xml"), file("template.xml")]);
    figures.xmlsecVerify = runMeasured("xmlsec1", ["--verify", "--trusted-pem", rsa.certificate,
      file("xmlsec-signed.xml")]);
  }
  return figures;
}

const figure = (runs, name) => runs.map((run) => run[name]);

// A process or a call through the host: its time and peak.
const measured = (runs) => `${seconds(figure(runs, "seconds"))}, ${mebibytes(figure(runs, "peakMiB"))}`;

const directCell = (runs) => `${seconds(figure(runs, "seconds"))}, call ${seconds(figure(runs, "callSeconds"))}, ` +
  mebibytes(figure(runs, "peakMiB"));

export async function run({ build, scratch, scale, pairs }) {
  const rsa = demoProfile(build, "RSA");
  const file = (name) => path.join(scratch, name);
  const rows = [];
  for (const megabytes of [10, 100]) {
    const bytes = Math.round(megabytes * MB * scale);
    writeRecordsDocument(file("plain.xml"), bytes);
    writeRecordsDocument(file("template.xml"), bytes, XMLSEC_TEMPLATE);
    const plain = readFileSync(file("plain.xml"), "utf8");
    for (const system of ["RSA", "GOST"]) {
      const { ours, tool } = await measurePairs(pairs,
        (pair) => ourSide(build, system, file, plain, `${bytes}-${pair}`), () => toolSide(system, file, rsa));
      for (const [operation, host, ownDirect, xmlsec, canonical] of [
        ["SignXML", ours("hostSign"), ours("directSign"), tool("xmlsecSign"), tool("canonicalPlain")],
        ["VerifyXML", ours("hostVerify"), ours("directVerify"), tool("xmlsecVerify"), tool("canonicalSigned")],
      ]) {
        const againstTool = system === "RSA";
        rows.push([operation, size(bytes), system, measured(host), directCell(ownDirect),
          againstTool ? measured(xmlsec) : "no GOST in xmlsec1", measured(canonical),
          againstTool ? ratio(figure(host, "seconds"), figure(xmlsec, "seconds")) : "-",
          ratio(figure(host, "seconds"), figure(canonical, "seconds"))]);
      }
    }
  }
  return {
    title: "Enveloped XML signatures",
    table: markdown(["Operation", "Document", "System", "Through the host (time, host peak)",
      "Direct call (time, call alone, process peak)", "xmlsec1 --sign / --verify", "xmllint --exc-c14n",
      "Ours / xmlsec1", "Ours / xmllint"], rows),
  };
}
