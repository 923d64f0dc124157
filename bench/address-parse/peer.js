// Runs the npm package address-parse (a black box: only its documented parse() is used) over
// the order texts of a JSON file and prints what it read and how long the parsing took.
//
//   node peer.js <package folder> <texts.json>
// Prints JSON: {"ns": wall-clock nanoseconds of the parsing loop, "cpuNs": its processor time,
// "results": [{name, mobile, phone, zip_code, province, city, area, details}, ...]} in the
// order of the texts.

'use strict';

const fs = require('fs');
const path = require('path');

const [packageFolder, textsFile] = process.argv.slice(2);
const AddressParse = require(path.join(packageFolder, 'node_modules', 'address-parse')).default;
const texts = JSON.parse(fs.readFileSync(textsFile, 'utf8'));

// One pass to warm the engine up, as the program would have after its first order.
for (const text of texts.slice(0, 200)) AddressParse.parse(text);

const start = process.hrtime.bigint();
const cpu = process.cpuUsage();
const parsed = texts.map((text) => AddressParse.parse(text)[0] || {});
const used = process.cpuUsage(cpu);
const ns = process.hrtime.bigint() - start;

const fields = ['name', 'mobile', 'phone', 'zip_code', 'province', 'city', 'area', 'details'];
const results = parsed.map((r) => Object.fromEntries(fields.map((f) => [f, String(r[f] || '')])));
process.stdout.write(JSON.stringify({ ns: Number(ns), cpuNs: (used.user + used.system) * 1000, results }));
